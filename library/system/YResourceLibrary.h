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
// The reader treats its input as untrusted: every offset and size is checked
// against the bytes actually present, and a library whose entries point
// outside its data raises instead of reading beyond it. The container of
// whole file trees (YLargeResourceLibrary) is in net/YLargeResourceLibrary.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YBuffer.h"
#include "core/YString.h"
#include "system/YMemoryStream.h"
#include "system/YStream.h"
#include "system/YXmlNode.h"
#include "system/YZlibStream.h"

// ---------------------------------------------------------------------------
// Small resource library

// The most bytes a resource library file (the module's resources beside its
// library, a style file) may hold: the product's hold tens of kilobytes. A
// larger file, or one that is no regular file, is refused before it is read.
inline constexpr int64_t MaxResourceFileSize = int64_t(16) << 20;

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
  // Quality handed to the compression layers: zlib level 9, bzip2 block size 9.
  static constexpr int32_t CompressionQuality = 100;

  YResourceLibrary();
  ~YResourceLibrary();

  // Replaces the library by the one the stream holds from its position. Short
  // reads of the header, the index or the data raise "Could not read the
  // required data from stream." (code 256); entries outside the data block
  // raise "Resource library file is corrupt.". The index is read within the
  // bounds of a document file (FileDocumentLimits of YXmlDocument.h).
  void LoadFromStream(YStream& stream);
  // The same layout read in place from the caller's memory (which must
  // outlive the library): the data block is borrowed.
  void LoadFromMemory(const void* data, int64_t size);
  // How SaveToStream stores the index: compressed YBX, or compressed XML text
  // (style files, which outside tools read as text; the root must be named).
  enum IndexForm { IndexAsYbx, IndexAsXmlText };
  // Writes the header, the index (compressed, in the form asked for) and the
  // data block.
  void SaveToStream(YStream& stream, IndexForm form = IndexAsYbx) const;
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

  // Empties the library: entries, index and data block (a borrowed block is
  // only forgotten).
  void Reset();
  // Whether an index was loaded: the root has attributes or sub-items.
  bool HasIndex() const { return GetAttributeCount() > 0 || GetSubItemCount() > 0; }

  int32_t GetResourceCount() const { return Resources.GetCount(); }
  YResource& GetResource(int32_t index) const { return Resources[index]; }
  const YBuffer& GetDataBlock() const { return Data; }

 private:
  YResource* Find(const YString& name) const;

  YResourceList Resources;
  YBuffer Data;
};

// Raises "Resource library file is corrupt." (code 0).
[[noreturn]] void RaiseResourceLibraryCorrupt();
