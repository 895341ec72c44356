#pragma once
// Resource libraries: containers of named binary resources.
//
// YResourceLibrary is the small form: a 12-byte header (0, index size N, data
// size M, unsigned 32-bit little-endian), the index document (N bytes, any
// stored document form, normally compressed YBX) and the data block (M bytes).
// The index root holds "resources" with one "resource" per entry carrying
// "id", "offset", "size" and an optional "compressed" (zlib). Resources are
// read in place: each entry's memory stream views the data block.
//
// YLargeResourceLibrary is the container of whole file trees: file data, then
// the definition block and a 28-byte trailer (16-byte MD5 of the definition,
// unsigned 64-bit block size, unsigned 32-bit flags). The definition lists
// "file" elements with "filestart" and "filesize". A large library is read
// through a memory-mapped file; each file is a view of the mapping.
//
// Both readers treat their input as untrusted: every offset and size is
// checked against the bytes actually present, and a library whose entries
// point outside its data raises instead of reading beyond it. Files restored
// from a large library never land outside the target folder.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YBuffer.h"
#include "core/YString.h"
#include "system/YBzip2Stream.h"
#include "system/YLimitedStream.h"
#include "system/YMappedFile.h"
#include "system/YMemoryStream.h"
#include "system/YStream.h"
#include "system/YXmlNode.h"
#include "system/YZlibStream.h"

// ---------------------------------------------------------------------------
// Small resource library

// One named resource of a YResourceLibrary.
class YResource {
 public:
  YResource() = default;
  YResource(const YResource&) = delete;
  YResource& operator=(const YResource&) = delete;

  const YString& GetName() const { return Name; }
  bool IsCompressed() const { return Compressed; }
  // The index element that described the resource.
  YXmlNode* GetNode() const { return Node; }
  // The stored bytes in the data block and their count (compressed ones as stored).
  const unsigned char* GetStoredData() const { return Memory.GetData(); }
  int64_t GetStoredSize() const { return Memory.GetCapacity(); }

  // The stream of the resource's content from its start; a compressed
  // resource is inflated. Each call starts anew; one stream at a time.
  YStream& OpenStream();
  // The bytes in place, position 0. A compressed resource raises "Attempt to
  // attach compressed resource using memory-stream.".
  YMemoryStream& GetMemoryStream();

 private:
  friend class YResourceLibrary;

  YString Name;
  YMemoryStream Memory;  // borrowed view of the bytes in the data block
  YZlibStream Zlib;      // open only while a compressed resource is read
  bool Compressed = false;
  YXmlNode* Node = nullptr;
};

// The owned entries of a library, in index order.
class YResourceList {
 public:
  int32_t GetCount() const { return int32_t(Entries.size()); }
  YResource& operator[](int32_t index) const { return *Entries[size_t(index)]; }
  void Append(std::unique_ptr<YResource> entry) { Entries.push_back(std::move(entry)); }
  // Deletes every entry; with freeArray the array's memory is released too.
  void Clear(bool freeArray);

 private:
  std::vector<std::unique_ptr<YResource>> Entries;
};

// The library object is the index document itself.
class YResourceLibrary : public YXmlNode {
 public:
  // Size of the header before the index.
  static constexpr int64_t HeaderSize = 12;

  YResourceLibrary();
  ~YResourceLibrary();

  // Replaces the library by the one the stream holds from its position. Short
  // reads of the header, the index or the data raise "Could not read the
  // required data from stream." (code 256); entries outside the data block
  // raise "Resource library file is corrupt.".
  void LoadFromStream(YStream& stream);
  // The same layout read in place from the caller's memory (which must
  // outlive the library): the data block is borrowed.
  void LoadFromMemory(const void* data, int64_t size);
  // Writes the header, the index as compressed YBX and the data block.
  void SaveToStream(YStream& stream) const;
  // Rebuilds the entries from the index and the data block. A missing
  // "resources" element is added empty; a missing required attribute raises
  // "Could not find required attribute ({0}).".
  void ReadIndex();

  // Appends a resource: its bytes (zlib-compressed at level 9 with compress)
  // go to the end of the data block and a "resource" element to the index.
  // The entries are rebuilt.
  void AddResource(const YString& name, const void* data, int64_t size, bool compress);

  // By name, without regard to case and accents; the entry's memory stream is
  // reset to 0. Raises "Cannot find requested resource ({0})." when absent.
  YResource& FindResource(const YString& name);
  bool HasResource(const YString& name) const;

  int32_t GetResourceCount() const { return Resources.GetCount(); }
  YResource& GetResource(int32_t index) const { return Resources[index]; }
  const YBuffer& GetDataBlock() const { return Data; }

 private:
  YResource* Find(const YString& name) const;

  YResourceList Resources;
  YBuffer Data;
};

// ---------------------------------------------------------------------------
// Large resource library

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

// Raises "Resource library file is corrupt." (code 0).
[[noreturn]] void RaiseResourceLibraryCorrupt();
