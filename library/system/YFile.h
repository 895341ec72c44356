#pragma once
// YFile: the framework's file-system services, all static; it keeps no state.
//
// Paths are YString texts. Inside the framework a path is absolute (it starts
// with "/"), uses "/" as its separator and has no trailing "/" (the root stays
// "/"); MakeAbsolute produces that form. A backslash is accepted as a
// separator on input: MakeAbsolute turns it into "/", GetPath and GetFileName
// look for it first. "." and ".." folders are resolved only where a service
// says so. File identity is the file system's: paths compare exactly.
//
// Queries never raise. Changes raise a YException (empty context, code 0)
// whose message names the operation and the path, followed by one blank and
// the system's text for the error, for example
//   Could not delete file "/home/u/a.txt". No such file or directory
//
// Tree operations (WalkTree, DeleteTree, CopyTree) refuse an empty path and
// the root of the file system, and never follow a symbolic link: a link is
// visited, deleted or copied as the link itself.
//
// The services are defined in YFile.cpp (paths, queries, single changes),
// YFileList.cpp (lists), YFileTree.cpp (trees) and YFileExecute.cpp (starting
// files and addresses).

#include <cstdint>

#include "core/YString.h"

class YDateTime;
class YFileFilterList;
class YFileFolderPredicate;
class YStringArray;

// Called by WalkTree for every file and folder of a tree: the item's path, the
// caller's value, and whether the item is a folder (a link never is).
using YFileVisitor = void (*)(const YString& path, void* value, bool isFolder);

class YFile {
 public:
  YFile() = delete;

  // ---- path texts (texts only; MakeAbsolute may read the current folder) ----

  // The absolute "/" form: backslashes become "/"; a path that does not start
  // with "/" is joined to the process's current folder; one trailing "/" is
  // removed (never the root's). An empty path stays empty.
  static YString MakeAbsolute(YString path);
  // The two parts with one "/" between them; leading ".." folders of the
  // second part are resolved against the first part. An empty part (or a
  // second part that is a lone "/") gives the other part.
  static YString CombinePath(YString first, YString second);
  // The folder part: the text before the last backslash, else before the last
  // "/" ("/" for an item of the root); empty when there is none.
  static YString GetPath(const YString& path);
  // The name part: the text after the last backslash, else after the last "/",
  // else the whole path.
  static YString GetFileName(const YString& path);
  // The name part cut before its last "." (".directoryicon" gives "").
  static YString GetFileTitle(const YString& path);
  // The text after the last "." of the name part, without the dot.
  static YString GetExtension(const YString& path);
  // The path seen from the base folder (both absolute): "" when they are the
  // same, ".." for each base folder not shared, then the rest of the path.
  static YString GetRelativePath(const YString& path, const YString& base);

  // ---- queries (never raise) ----

  // True when something exists at the path (a link counts, even a dangling
  // one); true for an empty path.
  static bool Exists(const YString& path);
  // True when the path is a file, or a link to one.
  static bool IsFile(const YString& path);
  // True when the path is a regular file, or a link to one: not a FIFO or a
  // device, which IsFile counts and which block or stream forever when read.
  // Only the entry's type is asked; nothing is opened.
  static bool IsRegularFile(const YString& path);
  // True when the path is a folder, or a link to one; true for an empty path
  // (it stands for the list of drives).
  static bool IsDirectory(const YString& path);
  // As IsDirectory, but the path must be absolute.
  static bool IsAccessibleDirectory(const YString& path);
  // True when the path itself is a symbolic link.
  static bool IsLink(const YString& path);
  // True when the entry of the folder counts as hidden: its name is empty or
  // starts with ".". False for an empty folder text.
  static bool IsHidden(const YString& folder, const YString& name);
  // The size in bytes; -1 when the file cannot be opened (a folder, a missing
  // file) or is no regular file (a FIFO, a device: asked without waiting).
  static int64_t GetFileSize(const YString& path);

  // ---- file times (raises) ----

  // Fills each given record with the file's creation, last-write and
  // last-access time, in UTC, to the second. Where the file system keeps no
  // creation time the last-write time stands in. Raises
  // "Cannot retrieve file time of  \"{0}\"." for a folder or a file that
  // cannot be opened for reading.
  static bool GetFileTimes(const YString& path, YDateTime* creation, YDateTime* lastWrite, YDateTime* lastAccess);
  // The last-write time in milliseconds since 1970-01-01 UTC (the file
  // system's finer time cut down, never rounded up), for telling apart
  // writes within one second. Raises as GetFileTimes does for a folder or a
  // file that is not there.
  static int64_t GetLastWriteMilliseconds(const YString& path);

  // ---- single changes (raise) ----

  // Creates the folder when it is not a folder yet; its parent must exist.
  static void CreatePath(const YString& folder);
  // Creates every missing folder along the path.
  static void CreateFullPath(const YString& folder);
  // Deletes a file or a link (never what a link points at); a folder raises.
  static void Delete(const YString& file);
  // Renames or moves a file or folder. Nothing happens when the two texts are
  // equal; an existing target is never replaced (that raises).
  static void Rename(const YString& oldPath, const YString& newPath);
  // Removes an empty folder.
  static void RemoveDirectory(const YString& folder);
  // Writes the target with the source's bytes, through a safe save: a failed
  // copy leaves an existing target as it was. Attributes and times are not
  // copied. Raises what the file streams raise.
  static void CopyFile(const YString& source, const YString& target);

  // ---- lists (YFileList.cpp) ----

  // Appends the entries of one folder, and of its subfolders when recursive,
  // to the list, each as prefix joined with the entry's name, in the system's
  // order with each folder's name before its contents. Links are listed but
  // never descended into. Never raises: a folder that cannot be listed is
  // left out.
  static void GetFileListRecursed(bool includeDirs, bool includeFiles, const YString& folder, const YString& prefix,
                                  bool recursive, YStringArray& list, const YFileFilterList* filter,
                                  YFileFolderPredicate* predicate);
  // The public listing: names relative to the base folder (absolute paths when
  // the base is empty), appended to the list, and the whole list sorted in
  // natural order. A path that is a file lists itself when includeFiles is
  // set and the filter accepts it.
  static void GetFileList(bool includeDirs, bool includeFiles, const YString& baseFolder, const YString& folder,
                          bool recursive, YStringArray& list, const YFileFilterList* filter = nullptr,
                          YFileFolderPredicate* predicate = nullptr);
  // Appends the drive roots: "/".
  static void GetDriveList(YStringArray& list);

  // ---- trees (YFileTree.cpp) ----

  // Calls the visitor for every file and folder of the tree, each folder after
  // its contents; the start folder last unless skipStart. A path that is no
  // folder (a file, a link, a missing path) is visited once by itself.
  static void WalkTree(const YString& path, YFileVisitor visitor, void* value, bool skipStart);
  // Deletes the tree: every file and link, then every folder, the start folder
  // last. A file or link is deleted by itself.
  static void DeleteTree(const YString& path);
  // Copies a file, or a folder with its whole content, to the target. A link
  // is copied as a link holding the same text; a link found in the target
  // where an item goes is replaced, never written through.
  static void CopyTree(const YString& source, const YString& target);

  // ---- starting files and addresses (YFileExecute.cpp) ----

  // Opens a document, folder or address with the user's preferred program
  // (xdg-open, started directly, never through a shell; the target itself is
  // never run as a program). The working folder, when not empty, is the
  // started program's current folder; the process's own does not change.
  // With wait, returns the opener's exit code; otherwise 0. Argument texts
  // cannot be passed to an opened document: a non-empty list raises (code 2).
  // useShell is accepted for callers of the old interface and changes nothing.
  // Raises "Could not execute file \"{0}\"." when the opener cannot be started.
  static int32_t Execute(const YString& file, const YStringArray* arguments = nullptr,
                         const YString& workingFolder = YString(), bool wait = false, bool useShell = false);
  // Opens a web address; an empty one does nothing. Never raises.
  static void ExecuteWWW(const YString& address);
  // Starts a mail to the address, with a subject when one is given. Both are
  // percent-encoded into the "mailto:" address. Never raises.
  static void ExecuteMail(const YString& address, const YString& subject);
  // The "mailto:" text ExecuteMail opens.
  static YString MakeMailAddress(const YString& address, const YString& subject);
};
