#include "system/YBzip2Stream.h"

#include <bzlib.h>

#include <algorithm>

#include "core/YException.h"

struct YBzip2State {
  bz_stream Stream{};
};

namespace {

// bzip2's counters are 32-bit: longer requests are handled in pieces of this size.
constexpr int64_t LargestPiece = int64_t(1) << 30;

[[noreturn]] void RaiseInvalidContent() {
  ThrowException(YString("Source compressed stream has invalid content."), YException::StreamData);
}

[[noreturn]] void RaiseNotInitialized() {
  ThrowException(YString("BZIP2 stream has not been initialized."), YException::StreamNotInitialized);
}

}  // namespace

YBzip2Stream::YBzip2Stream() = default;

YBzip2Stream::~YBzip2Stream() { EndState(); }

int32_t YBzip2Stream::BlockSizeFromQuality(int32_t quality) {
  return int32_t(std::clamp<int64_t>((int64_t(quality) - 1) / 10, 0, 9));
}

void YBzip2Stream::EndState() noexcept {
  if (!State) return;
  if (Writing)
    BZ2_bzCompressEnd(&State->Stream);
  else
    BZ2_bzDecompressEnd(&State->Stream);
  State.reset();
}

void YBzip2Stream::Open(YStream* inner, bool writing, int32_t quality) {
  Close();
  Writing = writing;
  Inner = inner;
  Total = 0;
  End = false;
  if (inner == nullptr) return;

  auto state = std::make_unique<YBzip2State>();
  bz_stream& bz = state->Stream;
  bz.bzalloc = nullptr;
  bz.bzfree = nullptr;
  bz.opaque = nullptr;
  if (writing) {
    if (BZ2_bzCompressInit(&bz, BlockSizeFromQuality(quality), 0, WorkFactor) != BZ_OK) {
      Inner = nullptr;
      ThrowException(YString("Could not initialize deflating."), YException::StreamOpen);
    }
  } else {
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) {
      Inner = nullptr;
      ThrowException(YString("Could not initialize inflating."), YException::StreamOpen);
    }
  }
  State = std::move(state);
}

void YBzip2Stream::Close() {
  if (Inner == nullptr) return;
  if (Writing && State) ThrowException(YString("BZIP2 stream has not been terminated."), YException::StreamData);
  EndState();
  Inner = nullptr;
}

YStream* YBzip2Stream::GetSubstream() { return Inner; }
int64_t YBzip2Stream::GetPosition() { return Total; }
bool YBzip2Stream::IsEnd() { return End; }

void YBzip2Stream::Flush() {
  if (Inner != nullptr) Inner->Flush();
}

void YBzip2Stream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  if (!State || !Writing || Inner == nullptr) RaiseNotInitialized();
  bz_stream& bz = State->Stream;
  const char* next = static_cast<const char*>(data);
  int64_t left = count;
  while (left > 0) {
    const int64_t piece = std::min(left, LargestPiece);
    bz.next_in = const_cast<char*>(next);
    bz.avail_in = unsigned(piece);
    while (bz.avail_in > 0) {
      bz.next_out = reinterpret_cast<char*>(OutputArea);
      bz.avail_out = OutputAreaSize;
      if (BZ2_bzCompress(&bz, BZ_RUN) < 0)
        ThrowException(YString("Data could not be compressed."), YException::StreamData);
      const int64_t produced = OutputAreaSize - int64_t(bz.avail_out);
      if (produced > 0) Inner->Write(OutputArea, produced);
    }
    next += piece;
    left -= piece;
  }
  bz.next_in = nullptr;
  Total += count;
}

void YBzip2Stream::Finish() {
  if (!State || !Writing || Inner == nullptr) return;
  bz_stream& bz = State->Stream;
  bz.next_in = nullptr;
  bz.avail_in = 0;
  for (;;) {
    bz.next_out = reinterpret_cast<char*>(OutputArea);
    bz.avail_out = OutputAreaSize;
    const int result = BZ2_bzCompress(&bz, BZ_FINISH);
    if (result < 0) ThrowException(YString("Data could not be compressed."), YException::General);
    const int64_t produced = OutputAreaSize - int64_t(bz.avail_out);
    if (produced > 0) Inner->Write(OutputArea, produced);
    if (result == BZ_STREAM_END) break;
  }
  EndState();
}

int64_t YBzip2Stream::Read(void* buffer, int64_t count) {
  if (count <= 0 || End) return 0;
  if (!State || Writing || Inner == nullptr) RaiseNotInitialized();
  bz_stream& bz = State->Stream;
  char* out = static_cast<char*>(buffer);
  int64_t delivered = 0;
  while (delivered < count) {
    const int64_t piece = std::min(count - delivered, LargestPiece);
    bz.next_out = out + delivered;
    bz.avail_out = unsigned(piece);
    while (bz.avail_out > 0) {
      if (bz.avail_in == 0) {
        const int64_t got = Inner->Read(InputArea, InputAreaSize);
        // The inner stream ended before the compressed data did (or answered
        // with a count it cannot have stored).
        if (got <= 0 || got > InputAreaSize) RaiseInvalidContent();
        bz.next_in = reinterpret_cast<char*>(InputArea);
        bz.avail_in = unsigned(got);
      }
      const int result = BZ2_bzDecompress(&bz);
      if (result == BZ_STREAM_END) {
        delivered += piece - int64_t(bz.avail_out);
        Total += delivered;
        End = true;
        return delivered;
      }
      if (result < 0) RaiseInvalidContent();
    }
    delivered += piece;
  }
  Total += count;
  return count;
}
