#pragma once
// Writing large resource libraries (format in net/YLargeResourceLibrary.h).
//
// The builder walks a definition document, asks a file source for the content
// of each element, stores every file (as it is, zlib or bzip2) into the output
// and records where it landed in the element's "filestart" and "filesize".
// Then it appends the definition block and the trailer with the MD5 digest.
//
// Compressed builds run on a worker pool, one task per file, in batches of
// BatchSize tasks; files then follow each other in the order in which the
// tasks finish, and readers find them through "filestart". A file that fails
// on a worker is not silently left out: the build raises a YException naming
// every failed file, as a sequential build does on its first failure.
//
//   YXmlNode definition(YString("backup"));
//   YResourceLibraryBuilder::AddEntries(paths, definition);
//   YFileResourceSource files;
//   YFileStream out(target, StreamOpenWrite | StreamOpenCreate);
//   YResourceLibraryBuilder::Build(baseFolder, definition, out, files, 3);
//   out.Commit();

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "core/YStringArray.h"
#include "system/YStream.h"
#include "system/YThreadPool.h"
#include "system/YXmlNode.h"

// Where the builder gets the content of a definition element.
class YResourceFileSource {
 public:
  virtual ~YResourceFileSource() = default;
  // A new stream of the element's content, or none for elements that are not
  // files. Failures to open raise.
  virtual std::unique_ptr<YStream> OpenFile(const YString& baseFolder, const YXmlNode& element) = 0;
};

// Files on disk: answers for elements named "file" (any case) that have a
// parent, reading "srcpath" when present, else the required "path", joined to
// the base folder.
class YFileResourceSource : public YResourceFileSource {
 public:
  std::unique_ptr<YStream> OpenFile(const YString& baseFolder, const YXmlNode& element) override;
};

class YResourceLibraryBuilder {
 public:
  // Tasks queued at once on the parallel path.
  static constexpr int32_t BatchSize = 65;
  // The pool queue the compression tasks go to.
  static constexpr int32_t TaskQueue = 2;

  // Writes the whole library at the output's current position; "filestart"
  // counts from there. Flags as the library's (ResourceLibraryCompressFiles
  // and the others). With compressed files and without
  // ResourceLibraryNoThreads the files are compressed on pool (a pool of the
  // hardware's thread count is made for the build when pool is null).
  // Failed files on the parallel path raise "Could not store {0} file(s) in
  // the resource library:" followed by one line per file (its path and
  // message), code 256, before the definition is written.
  static void Build(const YString& baseFolder, YXmlNode& definition, YStream& output, YResourceFileSource& source,
                    uint32_t flags, YThreadPool* pool = nullptr);
  // Writes the definition block and the 28-byte trailer.
  static void WriteDefinition(const YXmlNode& definition, YStream& output, uint32_t flags);

  // AddEntry for each path.
  static void AddEntries(const YStringArray& paths, YXmlNode& list);
  // Appends "dir" for a directory, else "file", with the attribute "path".
  static void AddEntry(const YString& path, YXmlNode& list);

  // Copies source into target as flags say (stored, zlib level 9 or bzip2
  // block size 9); returns the number of source bytes read.
  static int64_t StoreStream(YStream& source, YStream& target, uint32_t flags);
};
