#include "system/YZlibStream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "core/YException.h"
#include "kernels/KernelTable.h"

struct YZlibState {
  z_stream Stream{};
};

namespace {

constexpr int32_t WindowBits = 15;
constexpr int32_t MemoryLevel = 8;
// zlib's counters are 32-bit: longer requests are handled in pieces of this size.
constexpr int64_t LargestPiece = int64_t(1) << 30;

[[noreturn]] void RaiseInvalidContent() {
  ThrowException(YString("Source compressed stream has invalid content."), YException::StreamData);
}

[[noreturn]] void RaiseNotInitialized() {
  ThrowException(YString("ZLIB stream has not been initialized."), YException::StreamNotInitialized);
}

}  // namespace

YZlibStream::YZlibStream() = default;

YZlibStream::~YZlibStream() {
  EndState();
  Inner = nullptr;
  // OwnedInner (if any) goes after the compressor is gone.
}

int32_t YZlibStream::LevelFromQuality(int32_t quality) {
  const int64_t level = (int64_t(quality) - 1) / 10;
  return int32_t(std::clamp<int64_t>(level, 0, 9));
}

void YZlibStream::EndState() noexcept {
  if (!State) return;
  if (Writing)
    deflateEnd(&State->Stream);
  else
    inflateEnd(&State->Stream);
  State.reset();
}

void YZlibStream::Open(YStream* inner, bool writing, int32_t quality) {
  Close();
  Writing = writing;
  Inner = inner;
  Total = 0;
  End = false;
  KeyState = ScrambleKeyStart;
  if (inner == nullptr) return;

  auto state = std::make_unique<YZlibState>();
  z_stream& z = state->Stream;
  z.zalloc = Z_NULL;
  z.zfree = Z_NULL;
  z.opaque = Z_NULL;
  if (writing) {
    if (deflateInit2(&z, LevelFromQuality(quality), Z_DEFLATED, WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
      ThrowException(YString("Could not initialize deflating."), YException::StreamOpen);
  } else {
    z.next_in = Z_NULL;
    z.avail_in = 0;
    if (inflateInit2(&z, WindowBits) != Z_OK)
      ThrowException(YString("Could not initialize inflating."), YException::StreamOpen);
  }
  State = std::move(state);
}

void YZlibStream::Close() {
  if (Inner == nullptr) return;
  if (Writing && State) ThrowException(YString("ZLIB stream has not been terminated."), YException::StreamData);
  EndState();
  Inner = nullptr;
}

void YZlibStream::SetOwnsInner(bool owns) {
  if (!owns) {
    (void)OwnedInner.release();
    return;
  }
  if (Inner != nullptr && OwnedInner.get() != Inner) OwnedInner.reset(Inner);
}

YStream* YZlibStream::GetSubstream() { return Inner; }
int64_t YZlibStream::GetPosition() { return Total; }
bool YZlibStream::IsEnd() { return End; }

void YZlibStream::Flush() {
  if (Inner != nullptr) Inner->Flush();
}

// Passes the first `count` bytes of the output area to the inner stream.
void YZlibStream::WriteOut(int64_t count) {
  if (count <= 0) return;
  if (Scramble) gKernelTable.ScrambleBytes(OutputArea, int32_t(count), &KeyState);
  Inner->Write(OutputArea, count);
}

void YZlibStream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  if (!State || !Writing || Inner == nullptr) RaiseNotInitialized();
  z_stream& z = State->Stream;
  const unsigned char* next = static_cast<const unsigned char*>(data);
  int64_t left = count;
  while (left > 0) {
    const int64_t piece = std::min(left, LargestPiece);
    z.next_in = const_cast<Bytef*>(next);
    z.avail_in = uInt(piece);
    do {
      z.next_out = OutputArea;
      z.avail_out = AreaSize;
      deflate(&z, Z_NO_FLUSH);  // cannot fail with input and room given
      WriteOut(AreaSize - int64_t(z.avail_out));
    } while (z.avail_out == 0);
    next += piece;
    left -= piece;
  }
  z.next_in = Z_NULL;
  z.avail_in = 0;
  Total += count;
}

void YZlibStream::Finish() {
  if (!State || !Writing || Inner == nullptr) return;
  z_stream& z = State->Stream;
  z.next_in = Z_NULL;
  z.avail_in = 0;
  do {
    z.next_out = OutputArea;
    z.avail_out = AreaSize;
    deflate(&z, Z_FINISH);
    WriteOut(AreaSize - int64_t(z.avail_out));
  } while (z.avail_out == 0);
  EndState();
}

int64_t YZlibStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || End) return 0;
  if (!State || Writing || Inner == nullptr) RaiseNotInitialized();
  z_stream& z = State->Stream;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  int64_t delivered = 0;
  while (delivered < count) {
    const int64_t piece = std::min(count - delivered, LargestPiece);
    z.next_out = out + delivered;
    z.avail_out = uInt(piece);
    for (;;) {
      if (z.avail_in == 0) {
        const int64_t got = Inner->Read(InputArea, AreaSize);
        // The inner stream ended before the compressed data did (or answered
        // with a count it cannot have stored).
        if (got <= 0 || got > AreaSize) RaiseInvalidContent();
        if (Scramble) gKernelTable.ScrambleBytes(InputArea, int32_t(got), &KeyState);
        z.next_in = InputArea;
        z.avail_in = uInt(got);
      }
      const int result = inflate(&z, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END) {
        delivered += piece - int64_t(z.avail_out);
        Total += delivered;
        End = true;
        return delivered;
      }
      if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
        RaiseInvalidContent();
      if (z.avail_out == 0) break;
    }
    delivered += piece;
  }
  Total += count;
  return count;
}
