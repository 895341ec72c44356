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
// The lines of refused entries, each ending the line it starts.
constexpr char NotAStoreLine[] = "Not restored, not a preset file inside the preset folders: {0}\n";
constexpr char TooLargeLine[] = "Not restored, larger than a preset file may be: {0}\n";
constexpr char RestoreFailedLine[] = "Not restored, failed with the message below: {0}\n{1}\n";
// Heads the refused entries' lines in the report.
constexpr char RefusedCountLine[] = "{0} preset files were not restored:\n";

bool EndsWithNoCase(const YString& text, YTextView tail) {
  const int32_t start = text.GetLength() - tail.Length;
  return start >= 0 && CompareNoCase(text.Mid(start, tail.Length).View(), tail) == 0;
}

// Control characters of a name (a NUL, a line break) as "\xNN": the report
// names every entry whole and on its own line.
YString VisiblePath(const YString& path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  YString visible;
  visible.Reserve(path.GetLength());
  for (int32_t i = 0; i < path.GetLength(); ++i) {
    const char16_t c = path[i];
    if (c >= 0x20 && c != 0x7F) {
      visible.Append(c);
      continue;
    }
    visible.Append(YTextView("\\x"));
    visible.Append(char16_t(Hex[c >> 4]));
    visible.Append(char16_t(Hex[c & 15]));
  }
  return visible;
}

YString JoinedPaths(const YStringArray& paths) {
  YString joined;
  for (int32_t i = 0; i < paths.GetCount(); ++i) {
    if (i > 0) joined.Append(YTextView(", "));
    joined.Append(VisiblePath(paths[i]).View());
  }
  return joined;
}

// One refused entry: its line names the archived path whole.
void Refuse(YPresetRestoreReport& report, const char* reason, const YString& archived) {
  YFormat line{YString::FromCString(reason)};
  line << VisiblePath(archived);
  report.Errors.Append(line.GetText().View());
  ++report.Refused;
}

// One refused entry whose restore raised: the path, then the message.
void RefuseFailed(YPresetRestoreReport& report, const YString& archived, const YString& message) {
  YFormat line{YString(RestoreFailedLine)};
  line << VisiblePath(archived) << message;
  report.Errors.Append(line.GetText().View());
  ++report.Refused;
}

void WriteStoreFile(const YString& path, YMemoryStream& data) {
  YFileStream output(path, StreamOpenWrite | StreamOpenCreate);
  output.Write(data.GetData(), data.GetSize());
  output.Commit();
}

// Merges the archived store into the existing target after putting the
// target aside. A store with unnamed presets replaces the target whole.
void MergeIntoExisting(const YString& root, const YString& path, const YString& target, YMemoryStream& data,
                       YPresetRestoreReport& report) {
  YXmlNode archivedStore;
  data.Seek(0, 0);
  LoadFromStream(archivedStore, data, PresetStoreLimits);
  YXmlNode existing;
  LoadFromFile(existing, target, PresetStoreLimits);
  const YString safety = YFile::CombinePath(YFile::CombinePath(root, YString(PresetBackupSafetyFolder)), path);
  YFile::CreateFullPath(YFile::GetPath(safety));
  YFile::CopyFile(target, safety);
  int32_t merged = 0;
  try {
    merged = MergePresetFolder(existing, archivedStore, 0, PresetMergeReplace);
  } catch (const YException& error) {
    if (!(error.GetMessage() == YString(MergeWithoutNames))) throw;
    WriteStoreFile(target, data);
    ++report.Written;
    return;
  }
  if (merged == 0) return;
  SaveXmlTextToFile(existing, target, false);
  ++report.Written;
}

// Restores one archived store whose path may be restored; raises when it
// cannot (the caller refuses the entry).
void RestoreArchivedStore(YLargeResourceLibrary& archive, const YXmlNode& entry, const YString& root,
                          const YString& archived, YPresetRestoreReport& report) {
  std::unique_ptr<YLargeResourceFile> stream = archive.OpenFile(entry);
  // An archived store is held in memory: one larger than a store file may be
  // is refused before more of it is read.
  YMemoryStream data;
  if (YStream::CopyTo(*stream, data, PresetStoreLimits.FileSize + 1) > PresetStoreLimits.FileSize) {
    Refuse(report, TooLargeLine, archived);
    return;
  }
  stream.reset();
  const YString path = RestoredPresetPath(archived);
  const YString target = YFile::CombinePath(root, path);
  YFile::CreateFullPath(YFile::GetPath(target));
  if (YFile::Exists(target)) {
    MergeIntoExisting(root, path, target, data, report);
  } else {
    WriteStoreFile(target, data);
    ++report.Written;
  }
  report.Processed.Add(path);
}

// Restores or refuses one archived entry; nothing it meets ends the restore.
void RestoreEntry(YLargeResourceLibrary& archive, const YXmlNode& entry, const YString& root,
                  YPresetRestoreReport& report) {
  const YHashedName& pathName = YLargeResourceLibrary::PathName();
  const YString archived = entry.GetAttributeText(pathName, YString());
  try {
    // An entry without "path" raises here, as the library's readers do.
    entry.GetRequiredAttribute(pathName);
    if (!IsRestorablePresetPath(archived)) {
      Refuse(report, NotAStoreLine, archived);
      return;
    }
    RestoreArchivedStore(archive, entry, root, archived, report);
  } catch (const YException& error) {
    RefuseFailed(report, archived, error.GetMessage());
  }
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
  if (report.Refused > 0 || !report.Errors.IsEmpty()) {
    YFormat refused{YString(RefusedCountLine)};
    refused << report.Refused;
    YString errors = refused.GetText();
    errors.Append(report.Errors.View());
    YFormat text(YString("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}"));
    text << errors << report.Written << JoinedPaths(report.Processed);
    return text.GetText();
  }
  YFormat text(YString("Restore has been successful, processed {0} preset files:\n\n{1}"));
  text << report.Written << JoinedPaths(report.Processed);
  return text.GetText();
}
