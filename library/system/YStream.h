#pragma once
// YStream: the framework's one byte-stream interface. Files, memory blocks,
// mapped files, size-limited windows, compression and cipher layers, hashes and
// network connections all implement it, so readers and writers of every format
// work without knowing where the bytes go.
//
// The fifteen virtual services keep this slot order in every stream class;
// classes that add operations append them after the fifteen. Each service has
// a default here: most raise "Service \"...\" is not implemented." (code 1), so
// calling a service that a stream lacks is an orderly error.
//
// Positions, sizes and byte counts are signed 64-bit throughout. Failures are
// YExceptions with an empty context and an area code (YException::Code).

#include <cstdint>

#include "core/YString.h"

class YStream {
 public:
  // Results of ReadLine.
  enum LineResult : int32_t {
    LineComplete = 0,     // a line was read (its end was met, or the data ended after a character)
    LineBufferFull = 1,   // the buffer filled first; the rest of the line is unread
    LineEndOfStream = 2,  // the stream was already at its end; nothing was read
  };
  // Seek origins; any other value raises "Invalid seek origin." (code 2).
  enum SeekOrigin : int32_t { SeekStart = 0, SeekCurrent = 1, SeekEnd = 2 };

  // Pieces of the default services (they need no heap memory).
  static constexpr int64_t ZeroPiece = 1024;
  static constexpr int64_t SkipPiece = 1024;
  static constexpr int64_t CopyPiece = 65536;

  YStream() = default;
  YStream(const YStream&) = delete;
  YStream& operator=(const YStream&) = delete;

  // 1. Deleting through a YStream pointer releases everything the stream owns.
  virtual ~YStream();
  // 2. The stream below this layer (not owned by the caller).
  virtual YStream* GetSubstream();
  // 3.
  virtual void Write(const void* data, int64_t count);
  // 4. count zero bytes through Write, in pieces of at most 1024; nothing for
  // a count of 0 or less.
  virtual void WriteZeros(int64_t count);
  // 5. Returns the number of bytes stored; fewer than asked means the data ended.
  virtual int64_t Read(void* buffer, int64_t count);
  // 6. One line into buffer (at most size - 1 characters and a terminating
  // zero); returns a LineResult. The default reads one byte per Read: CR is
  // dropped, LF or a zero byte ends the line.
  virtual int32_t ReadLine(char* buffer, int64_t size);
  // 7. An 8-bit literal as its bytes, any other text as UTF-8; no terminator,
  // no byte order mark, no line end.
  virtual void WriteText(const YString& text);
  // 8. WriteText, then CR LF in a second Write.
  virtual void WriteLine(const YString& text);
  // 9. The default moves forward only, by reading and discarding.
  virtual void Seek(int64_t offset, int32_t origin);
  // 10.
  virtual int64_t GetPosition();
  // 11.
  virtual void Flush();
  // 12.
  virtual bool IsEnd();
  // 13.
  virtual void Truncate();
  // 14.
  virtual int64_t GetSize();
  // 15. The default answers true.
  virtual bool IsOpen();

  // Copies up to count bytes from source's position to target in pieces of
  // 65536 bytes; stops after a read that returned fewer than a full piece.
  // Returns the number copied (0 for a count of 0 or less).
  static int64_t CopyTo(YStream& source, YStream& target, int64_t count);
};

// A YStream with a name: the path of a file stream or mapped file, empty for
// the console. Used in error messages; overrides none of the services.
class YNamedStream : public YStream {
 public:
  const YString& GetName() const { return Name; }

 protected:
  YString Name;
};

// Raises "Could not read the required data from stream." (code 256). Readers
// that need an exact number of bytes call it when Read returns fewer.
[[noreturn]] void RaiseStreamReadError();
// Reads up to count bytes, repeating while a source hands them out in parcels
// (a network stream does); stops early only at the source's end. Returns the
// number stored. A read reporting more than it was asked for raises the
// read error above.
int64_t ReadAvailable(YStream& source, void* buffer, int64_t count);
// Reads exactly count bytes, or raises the read error above.
void ReadExactly(YStream& source, void* buffer, int64_t count);
// Raises "Invalid seek origin." (code 2).
[[noreturn]] void RaiseInvalidSeekOrigin();

// a + b, saturated to the 64-bit range.
int64_t SaturatingAdd(int64_t a, int64_t b);
// The position a seek of offset from origin lands on in a stream of size bytes
// read up to position, clamped to 0..size; an unknown origin raises.
int64_t ResolveSeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size);
