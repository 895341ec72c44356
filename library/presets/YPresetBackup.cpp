#include "presets/YPresetBackup.h"

#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "net/YLargeResourceLibrary.h"
#include "net/YResourceLibraryBuilder.h"
#include "presets/YPresetMerge.h"
#include "presets/YPresetStore.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace {

constexpr char StoreExtension[] = ".presets";
constexpr char LegacyStoreEnding[] = "presets.xml";
constexpr char DefinitionRoot[] = "PresetBackup";
constexpr char MergeWithoutNames[] = "Cannot merge presets without names.";

bool EndsWithNoCase(const YString& text, YTextView tail) {
  const int32_t start = text.GetLength() - tail.Length;
  return start >= 0 && CompareNoCase(text.Mid(start, tail.Length).View(), tail) == 0;
}

YString JoinedPaths(const YStringArray& paths) {
  YString joined;
  for (int32_t i = 0; i < paths.GetCount(); ++i) {
    if (i > 0) joined.Append(YTextView(", "));
    joined.Append(paths[i].View());
  }
  return joined;
}

void WriteStoreFile(const YString& path, YMemoryStream& data) {
  YFileStream output(path, StreamOpenWrite | StreamOpenCreate);
  output.Write(data.GetData(), data.GetSize());
  output.Commit();
}

// Restores one archived store; entry errors go to the report.
void RestoreEntry(YLargeResourceLibrary& archive, const YXmlNode& entry, const YString& root,
                  YPresetRestoreReport& report) {
  const YString archived = entry.GetRequiredAttribute(YLargeResourceLibrary::PathName()).ToString();
  if (!IsRestorablePresetPath(archived)) {
    YFormat line(YString("Not restored, not a preset file inside the preset folders: {0}\n"));
    line << archived;
    report.Errors.Append(line.GetText().View());
    return;
  }
  std::unique_ptr<YLargeResourceFile> stream = archive.OpenFile(entry);
  // An archived store is held in memory: one larger than a store file may be
  // is refused before more of it is read.
  YMemoryStream data;
  if (YStream::CopyTo(*stream, data, PresetStoreLimits.FileSize + 1) > PresetStoreLimits.FileSize) {
    YFormat line(YString("Not restored, larger than a preset file may be: {0}\n"));
    line << archived;
    report.Errors.Append(line.GetText().View());
    return;
  }
  stream.reset();
  const YString path = RestoredPresetPath(archived);
  const YString target = YFile::CombinePath(root, path);
  YFile::CreateFullPath(YFile::GetPath(target));

  if (!YFile::Exists(target)) {
    WriteStoreFile(target, data);
    ++report.Written;
    report.Processed.Add(path);
    return;
  }
  YXmlNode archivedStore;
  data.Seek(0, 0);
  LoadFromStream(archivedStore, data, PresetStoreLimits);
  YXmlNode existing;
  LoadFromFile(existing, target, PresetStoreLimits);
  const YString safety = YFile::CombinePath(YFile::CombinePath(root, YString(PresetBackupSafetyFolder)), path);
  YFile::CreateFullPath(YFile::GetPath(safety));
  YFile::CopyFile(target, safety);
  try {
    if (MergePresetFolder(existing, archivedStore, 0, PresetMergeReplace) > 0) {
      ++report.Written;
      SaveXmlTextToFile(existing, target, false);
    }
  } catch (const YException& error) {
    if (error.GetMessage() == YString(MergeWithoutNames)) {
      WriteStoreFile(target, data);
      ++report.Written;
    } else {
      report.Errors.Append(error.GetMessage().View());
      report.Errors.Append(u'\n');
    }
  }
  report.Processed.Add(path);
}

}  // namespace

YString GetPresetBackupRoot() { return YDataFolders::GetSystemFolder(YDataFolders::UserDataRoot); }

void ListPresetStores(const YString& root, YStringArray& paths) {
  YFileFilterList stores;
  stores.Add(YString(), YString("presets"));
  YFile::GetFileList(false, true, root, root, true, paths, &stores);
}

void BuildPresetBackup(const YString& root, const YString& target, YStringArray& paths, YResourceFileSource& source,
                       YThreadPool* pool) {
  ListPresetStores(root, paths);
  YXmlNode definition{YString(DefinitionRoot)};
  YResourceLibraryBuilder::AddEntries(paths, definition);
  // The stream writes aside and replaces the target only when committed: a
  // failed build leaves no partial archive.
  YFileStream output(target, StreamOpenWrite | StreamOpenCreate);
  try {
    YResourceLibraryBuilder::Build(root, definition, output, source, PresetBackupFlags, pool);
  } catch (...) {
    output.Abort();
    throw;
  }
  output.Commit();
}

YString FormatBackupReport(const YStringArray& paths) {
  YFormat text(YString("Backup has been successful, processed {0} preset files:\n\n{1}"));
  text << paths.GetCount() << JoinedPaths(paths);
  return text.GetText();
}

bool IsRestorablePresetPath(const YString& path) {
  if (!YLargeResourceLibrary::IsSafeRelativePath(path)) return false;
  // No drive and no backslash: a path written on another system stays out.
  if (path.GetLength() >= 2 && path[1] == u':') return false;
  for (int32_t i = 0; i < path.GetLength(); ++i)
    if (path[i] == u'\\') return false;
  return EndsWithNoCase(path, StoreExtension) || EndsWithNoCase(path, LegacyStoreEnding);
}

YString RestoredPresetPath(const YString& path) {
  const int32_t legacy = path.FindNoCase(YTextView(LegacyStoreEnding));
  if (legacy <= 0) return path;
  YString restored = path.Mid(0, legacy);
  restored.Append(YTextView(StoreExtension));
  return restored;
}

void RestorePresetBackup(const YString& root, const YString& archive, YPresetRestoreReport& report) {
  YLargeResourceLibrary library;
  library.Open(archive);
  for (const YXmlNode* entry = library.GetFirstSubItem(); entry != nullptr; entry = entry->GetNext()) {
    if (!(entry->GetName() == YString("file"))) continue;
    RestoreEntry(library, *entry, root, report);
  }
}

YString FormatRestoreReport(const YPresetRestoreReport& report) {
  if (!report.Errors.IsEmpty()) {
    YFormat text(YString("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}"));
    text << report.Errors << report.Written << JoinedPaths(report.Processed);
    return text.GetText();
  }
  YFormat text(YString("Restore has been successful, processed {0} preset files:\n\n{1}"));
  text << report.Written << JoinedPaths(report.Processed);
  return text.GetText();
}
