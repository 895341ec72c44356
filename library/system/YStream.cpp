#include "system/YStream.h"

#include "core/YBuffer.h"
#include "core/YCodec.h"

#include <cstring>
#include <string>

#include "core/YException.h"

namespace {

[[noreturn]] void RaiseNotImplemented(const YString& message) { ThrowException(message, YException::NotImplemented); }

// A piece of at most `piece` bytes out of `count` (count > 0).
int64_t PieceOf(int64_t count, int64_t piece) { return count < piece ? count : piece; }

// a + b - c without overflow; results beyond the 64-bit range saturate.
int64_t SaturatingSum(int64_t a, int64_t b, int64_t c) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  int64_t result = 0;
  if (__builtin_sub_overflow(sum, c, &result)) return c < 0 ? INT64_MAX : INT64_MIN;
  return result;
}

}  // namespace

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

int64_t ResolveSeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size) {
  int64_t target = 0;
  switch (origin) {
    case YStream::SeekStart:
      target = offset;
      break;
    case YStream::SeekCurrent:
      target = SaturatingAdd(position, offset);
      break;
    case YStream::SeekEnd:
      target = SaturatingAdd(size, offset);
      break;
    default:
      RaiseInvalidSeekOrigin();
  }
  return target < 0 ? 0 : (target > size ? size : target);
}

YStream::~YStream() = default;

YStream* YStream::GetSubstream() { RaiseNotImplemented(YString("Service \"return substream\" is not implemented.")); }

void YStream::Write(const void*, int64_t) {
  RaiseNotImplemented(YString("Service \"write to stream\" is not implemented."));
}

void YStream::WriteZeros(int64_t count) {
  static const unsigned char Zeros[ZeroPiece] = {};
  while (count > 0) {
    const int64_t piece = PieceOf(count, ZeroPiece);
    Write(Zeros, piece);
    count -= piece;
  }
}

int64_t YStream::Read(void*, int64_t) {
  RaiseNotImplemented(YString("Service \"read from stream\" is not implemented."));
}

int32_t YStream::ReadLine(char* buffer, int64_t size) {
  if (buffer == nullptr || size < 1) return LineBufferFull;  // no room even for the terminator
  if (size < 2) {
    buffer[0] = 0;
    return LineBufferFull;
  }
  int32_t result = LineEndOfStream;
  int64_t stored = 0;
  for (;;) {
    unsigned char byte = 0;
    if (Read(&byte, 1) <= 0) {
      buffer[stored] = 0;
      return result;
    }
    if (byte == 13) continue;
    if (byte == 0 || byte == 10) {
      buffer[stored] = 0;
      return LineComplete;
    }
    buffer[stored++] = char(byte);
    result = LineComplete;
    if (stored == size - 1) {
      buffer[stored] = 0;
      return LineBufferFull;
    }
  }
}

void YStream::WriteText(const YString& text) {
  if (!text.IsWide()) {
    Write(text.LiteralChars(), text.GetLength());
    return;
  }
  // 16-bit text is always written as UTF-8, by the framework's one UTF-8 encoder.
  static const YCodec* const utf8 = YCodec::Find("utf8");
  const YBuffer bytes = utf8->Encode(text, false);
  Write(bytes.GetData(), bytes.GetSize());
}

void YStream::WriteLine(const YString& text) {
  static const unsigned char LineEnd[2] = {13, 10};
  WriteText(text);
  Write(LineEnd, 2);
}

void YStream::Seek(int64_t offset, int32_t origin) {
  int64_t distance = 0;
  switch (origin) {
    case SeekStart:
      distance = SaturatingSum(offset, 0, GetPosition());
      break;
    case SeekCurrent:
      distance = offset;
      break;
    case SeekEnd: {
      const int64_t size = GetSize();
      distance = SaturatingSum(offset, size, GetPosition());
      break;
    }
    default:
      RaiseInvalidSeekOrigin();
  }
  if (distance < 0) RaiseNotImplemented(YString("Service \"backward seek in a stream\" is not implemented."));
  unsigned char scratch[SkipPiece];
  while (distance > 0) {
    const int64_t piece = PieceOf(distance, SkipPiece);
    const int64_t got = Read(scratch, piece);
    distance -= piece;
    if (got < piece) break;  // the data has ended
  }
}

int64_t YStream::GetPosition() { RaiseNotImplemented(YString("Service \"get stream position\" is not implemented.")); }

void YStream::Flush() { RaiseNotImplemented(YString("Service \"flush stream\" is not implemented.")); }

bool YStream::IsEnd() { RaiseNotImplemented(YString("Service \"end of stream test\" is not implemented.")); }

void YStream::Truncate() { RaiseNotImplemented(YString("Service \"truncate stream\" is not implemented.")); }

int64_t YStream::GetSize() { RaiseNotImplemented(YString("Service \"stream size detection\" is not implemented.")); }

bool YStream::IsOpen() { return true; }

int64_t YStream::CopyTo(YStream& source, YStream& target, int64_t count) {
  unsigned char buffer[CopyPiece];
  int64_t total = 0;
  while (count > 0) {
    const int64_t piece = PieceOf(count, CopyPiece);
    int64_t got = source.Read(buffer, piece);
    if (got > piece) got = piece;  // a stream never hands over more than asked
    if (got > 0) {
      target.Write(buffer, got);
      total += got;
      count -= got;
    }
    if (got != CopyPiece) break;
  }
  return total;
}

void RaiseStreamReadError() {
  ThrowException(YString("Could not read the required data from stream."), YException::StreamData);
}

int64_t ReadAvailable(YStream& source, void* buffer, int64_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  int64_t got = 0;
  while (got < count) {
    const int64_t n = source.Read(bytes + got, count - got);
    if (n <= 0) break;
    if (n > count - got) RaiseStreamReadError();  // a count it cannot have stored
    got += n;
  }
  return got;
}

void ReadExactly(YStream& source, void* buffer, int64_t count) {
  if (ReadAvailable(source, buffer, count) < count) RaiseStreamReadError();
}

void RaiseInvalidSeekOrigin() { ThrowException(YString("Invalid seek origin."), YException::InvalidArgument); }
