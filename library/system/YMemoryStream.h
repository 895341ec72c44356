#pragma once
// YMemoryStream: a YStream over a memory block that grows as it is written, or
// over a caller's memory read (and written) in place without copying.
//
// Invariants: 0 <= size <= capacity and 0 <= position <= size.
// Capacity grows exactly on the first growth, then to powers of two, so a
// stream written once with a known size wastes nothing and appending many
// small pieces costs a logarithmic number of reallocations.
//
// Borrowed memory is never reallocated or freed. Writes inside it go into the
// caller's memory when it was attached writable; a write that needs more room,
// or any write into memory attached read-only, first copies the data into an
// owned block of the stream's own.

#include <cstdint>

#include "core/YBuffer.h"
#include "system/YStream.h"

class YMemoryStream : public YStream {
 public:
  YMemoryStream() = default;
  ~YMemoryStream() override;

  // Negative counts raise "Trying to write a block of negative size." (code 0).
  void Write(const void* data, int64_t count) override;
  // Negative counts raise "Trying to read a block of negative size." (code 0).
  int64_t Read(void* buffer, int64_t count) override;
  // CR is dropped, LF ends the line; a zero byte is stored like any other.
  // A negative size raises "Trying to read a string of negative size."; a size
  // of 0 returns LineComplete and touches nothing.
  int32_t ReadLine(char* buffer, int64_t size) override;
  // The target is clamped to 0 ... size.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return Position; }
  void Flush() override {}
  bool IsEnd() override { return Position >= Size; }
  int64_t GetSize() override { return Size; }

  // Reads the caller's memory in place (writable, or read-only for const
  // memory): capacity and size are the byte count, position 0.
  void Attach(void* memory, int64_t count);
  void Attach(const void* memory, int64_t count);
  void AttachBuffer(YBuffer& block) { Attach(static_cast<void*>(block.GetData()), block.GetSize()); }
  void AttachBuffer(const YBuffer& block) { Attach(static_cast<const void*>(block.GetData()), block.GetSize()); }
  // Frees owned memory (borrowed memory is only forgotten); the stream is then
  // empty and owning.
  void Clear();
  // Hands the memory to `out`: owned memory first shrinks to exactly the size;
  // borrowed memory passes unchanged, still marked borrowed. The stream is then
  // empty and owning.
  void Detach(YBuffer& out);

  const unsigned char* GetData() const { return Block.GetData(); }
  int64_t GetCapacity() const { return Block.GetSize(); }
  bool IsBorrowed() const { return Block.IsBorrowed(); }

 private:
  // Makes room for `needed` bytes, growing or copying out of borrowed memory.
  void Reserve(int64_t needed);

  YBuffer Block;          // the memory; its size is the capacity
  int64_t Size = 0;       // valid bytes
  int64_t Position = 0;   // where the next read or write happens
  bool ReadOnly = false;  // borrowed memory that must not be written
};
