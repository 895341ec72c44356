#include "system/YFile.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "core/YStringCompare.h"
#include "platform/YPlatformFolders.h"
#include "system/YFileInternal.h"
#include "system/YFileList.h"

using YFileInternal::RaiseFileError;
using YFileInternal::ToSystem;

namespace {

// An empty path stands for the list of drives, and the root for everything:
// no tree operation may start there.
void RefuseWholeFileSystem(const YString& path) {
  if (!path.IsEmpty() && !PlatformIsFileSystemRoot(ToSystem(path))) return;
  YFormat message = YFormat::FromLiteral("Refusing a tree operation on the whole file system (\"{0}\").");
  message << path;
  ThrowException(message, YException::InvalidArgument);
}

// The path itself, a link not followed.
PlatformPathKind KindOf(const YString& path) { return PlatformQueryPath(ToSystem(path), false); }

void Walk(const YString& path, YFileVisitor visitor, void* value, bool skipStart) {
  if (KindOf(path) != PlatformPathKind::Folder) {
    visitor(path, value, false);
    return;
  }
  {
    YFileFinder finder(path, true, true, nullptr, false);
    YFileEntry entry;
    while (finder.Next(entry)) {
      const YString child = YFile::CombinePath(path, entry.Name);
      if (entry.IsDirectory && !entry.IsLink)
        Walk(child, visitor, value, false);
      else
        visitor(child, value, false);
    }
  }
  if (!skipStart) visitor(path, value, true);
}

void DeleteItem(const YString& path, void*, bool isFolder) {
  if (isFolder)
    YFile::RemoveDirectory(path);
  else
    YFile::Delete(path);
}

int32_t CompareNaturalStrings(const YString& left, const YString& right) { return CompareNatural(left, right); }

// A link where a copied file or folder goes is removed first, so that nothing
// is ever written through a link of the target tree.
void ClearLinkAt(const YString& target) {
  if (KindOf(target) == PlatformPathKind::Link) YFile::Delete(target);
}

// The target folder of a copy, so that a target inside its own source is
// never copied into itself.
struct CopyRoot {
  bool Known = false;
  uint64_t Device = 0;
  uint64_t Node = 0;

  bool Is(const YString& path) const {
    uint64_t device = 0;
    uint64_t node = 0;
    return Known && PlatformGetIdentity(ToSystem(path), device, node) && device == Device && node == Node;
  }
};

void CopyItem(const YString& source, const YString& target, CopyRoot& root) {
  switch (KindOf(source)) {
    case PlatformPathKind::Link: {
      std::string text;
      if (!PlatformReadLink(ToSystem(source), text))
        RaiseFileError("Could not copy file \"{0}\" to \"{1}\".", source, target);
      const PlatformPathKind existing = KindOf(target);
      if (existing == PlatformPathKind::Link || existing == PlatformPathKind::File) YFile::Delete(target);
      if (!PlatformCreateLink(text, ToSystem(target)))
        RaiseFileError("Could not copy file \"{0}\" to \"{1}\".", source, target);
      return;
    }
    case PlatformPathKind::Folder: {
      ClearLinkAt(target);
      YFile::CreateFullPath(target);
      if (!root.Known) root.Known = PlatformGetIdentity(ToSystem(target), root.Device, root.Node);
      YStringArray names;
      {
        YFileFinder finder(source, true, true, nullptr, false);
        YFileEntry entry;
        while (finder.Next(entry)) names.Add(entry.Name);
      }
      names.Sort(CompareNaturalStrings);
      for (const YString& name : names) {
        const YString child = YFile::CombinePath(source, name);
        if (!root.Is(child)) CopyItem(child, YFile::CombinePath(target, name), root);
      }
      return;
    }
    case PlatformPathKind::File:
      ClearLinkAt(target);
      YFile::CopyFile(source, target);
      return;
    case PlatformPathKind::Missing:
      YFile::CopyFile(source, target);  // raises before the target is touched
      return;
  }
}

}  // namespace

void YFile::WalkTree(const YString& path, YFileVisitor visitor, void* value, bool skipStart) {
  RefuseWholeFileSystem(path);
  Walk(MakeAbsolute(path), visitor, value, skipStart);
}

void YFile::DeleteTree(const YString& path) { WalkTree(path, DeleteItem, nullptr, false); }

void YFile::CopyTree(const YString& source, const YString& target) {
  RefuseWholeFileSystem(source);
  RefuseWholeFileSystem(target);
  CopyRoot root;
  CopyItem(MakeAbsolute(source), MakeAbsolute(target), root);
}
