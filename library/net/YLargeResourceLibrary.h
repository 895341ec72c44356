#pragma once
// YLargeResourceLibrary: the container of whole file trees: file data, then
// the definition block and a 28-byte trailer (16-byte MD5 of the definition,
// unsigned 64-bit block size, unsigned 32-bit flags). The definition lists
// "file" elements with "filestart" and "filesize". A large library is read
// through a memory-mapped file; each file is a view of the mapping.
//
// The reader treats its input as untrusted: every offset and size is checked
// against the bytes actually present, the definition must match its digest,
// and files restored from a library never land outside the target folder.

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "system/YBzip2Stream.h"
#include "system/YLimitedStream.h"
#include "system/YMappedFile.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"
#include "system/YStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YZlibStream.h"

// Flags of a large library (the last four bytes of its trailer).
enum : uint32_t {
  ResourceLibraryCompressFiles = 0x01,
  ResourceLibraryCompressDefinition = 0x02,
  ResourceLibraryBzip2 = 0x04,
  ResourceLibraryNoThreads = 0x08,  // building only
  ResourceLibraryScramble = 0x10,
};

// One file of a large library as a read-only stream of exactly its size.
class YLargeResourceFile : public YStream {
 public:
  enum Compression : int32_t { Stored = 0, Zlib = 1, Bzip2 = 2 };

  YLargeResourceFile() = default;
  ~YLargeResourceFile() override;

  // Reads from the mapped bytes base .. base + end (view) when base is given,
  // else from the library stream positioned at start. Stored files must lie
  // wholly before end; compressed data is read up to end at most.
  void Attach(const unsigned char* base, YStream* library, int64_t start, int64_t size, int64_t end,
              int32_t compression, bool scramble);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t GetPosition() override { return Limit.GetPosition(); }
  bool IsEnd() override { return Limit.IsEnd(); }
  int64_t GetSize() override { return Limit.GetSize(); }

 private:
  void Release() noexcept;

  YMemoryStream View;
  YZlibStream ZlibLayer;
  YBzip2Stream Bzip2Layer;
  YSizeStream Limit;
  YStream* Library = nullptr;
  int64_t Start = 0;
  int64_t Size = 0;
};

class YLargeResourceLibrary : public YXmlNode {
 public:
  static constexpr int64_t TrailerSize = 28;
  static constexpr int64_t DigestSize = 16;
  static constexpr int64_t MaxDefinitionSize = 0x200000;
  // The definition's bounds once inflated: a backup archive of the largest
  // preset stores lists some hundred thousand items; a definition past them
  // is refused as it is read (corrupt past the size, the tree's limit
  // message past the items or depth).
  static constexpr YDocumentLimits DefinitionLimits{MaxDefinitionSize,
                                                    int64_t(32) << 20,
                                                    {int64_t(1) << 20, 64, int64_t(1) << 20}};

  YLargeResourceLibrary();
  ~YLargeResourceLibrary();

  // Maps the file read-only and loads it.
  void Open(const YString& path);
  // Checks the trailer and the digest, then loads the definition. Raises
  // "Invalid large resource library format (incorrect definition size {0})."
  // for a block above MaxDefinitionSize and "Resource library file is
  // corrupt." for a digest mismatch or a block that does not fit the stream.
  void Load(YStream& stream);

  // A reader of one "file" element. Raises "Could not find required attribute
  // ({0})." when the element was never stored, and "Resource library file is
  // corrupt." when its place lies outside the file data.
  std::unique_ptr<YLargeResourceFile> OpenFile(const YXmlNode& entry);

  // Writes the file of a "file" element to targetFolder joined with its
  // "path", creating folders as needed. An empty or absolute path, or one
  // with a ".." component, raises "Unsafe file path in resource library
  // ({0})." and writes nothing.
  void ExtractFile(const YXmlNode& entry, const YString& targetFolder);
  // Whether a stored path stays inside the folder it is restored to.
  static bool IsSafeRelativePath(const YString& path);

  // The attribute names of a "file" element: its place in the file data and
  // its path below the folder it is restored to.
  static const YHashedName& FileStartName();
  static const YHashedName& FileSizeName();
  static const YHashedName& PathName();

  uint32_t GetFlags() const { return Flags; }
  // Where the file data ends: the definition block begins there.
  int64_t GetDataEnd() const { return DataEnd; }

 private:
  YMemoryMappedFile Mapping;
  const unsigned char* Base = nullptr;
  int64_t MappedSize = 0;
  YStream* Stream = nullptr;
  uint32_t Flags = 0;
  int64_t DataEnd = 0;
};
