#pragma once
// Pieces the audio-file readers share: their error form, exact reads, the
// bytes a stream has left, and fixed-width numbers in either byte order.

#include <cstdint>
#include <cstring>

class YStream;

// Raises "Invalid file contents. " followed by detail, with an empty context
// and code 256: the form of every reader's message about a file's contents.
[[noreturn]] void RaiseInvalidFileContents(const char* detail);
// Reads exactly count bytes; fewer raise RaiseInvalidFileContents(detail).
void ReadExactly(YStream& stream, void* buffer, int64_t count, const char* detail);
// Reads exactly count bytes; fewer raise the stream-read error.
void ReadRequired(YStream& stream, void* buffer, int64_t count);
// The bytes between the stream's position and its end (0 when past the end).
int64_t RemainingBytes(YStream& stream);

inline uint16_t LoadLittle16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t LoadLittle32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t LoadBig16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t LoadBig32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
// Whether four bytes spell a chunk or form identifier.
inline bool IsFourCC(const unsigned char* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }
