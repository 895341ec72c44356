#pragma once
// Helpers shared by the cipher stream tests: memory streams from bytes, and
// reading a stream to its end in chunks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/YMemoryStream.h"

namespace CipherTest {

using Bytes = std::vector<unsigned char>;

// A memory stream holding `bytes`, positioned at its start.
inline std::unique_ptr<YMemoryStream> SourceOf(const Bytes& bytes) {
  auto stream = std::make_unique<YMemoryStream>();
  if (!bytes.empty()) stream->Write(bytes.data(), int64_t(bytes.size()));
  stream->Seek(0, YStream::SeekStart);
  return stream;
}

inline Bytes ContentOf(YMemoryStream& stream) { return Bytes(stream.GetData(), stream.GetData() + stream.GetSize()); }

// Reads in chunks of `chunk` bytes until a read returns fewer; then checks
// that a further read returns 0.
inline Bytes ReadToEnd(YStream& stream, int64_t chunk, bool* zeroAfterEnd = nullptr) {
  Bytes out;
  std::vector<unsigned char> buffer(static_cast<size_t>(chunk));
  for (;;) {
    const int64_t got = stream.Read(buffer.data(), chunk);
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    if (got < chunk) break;
  }
  if (zeroAfterEnd != nullptr) *zeroAfterEnd = stream.Read(buffer.data(), chunk) == 0;
  return out;
}

inline Bytes BytesOf(const char* text, size_t length) {
  return Bytes(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + length);
}

// The bytes of a hexadecimal text.
inline Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace CipherTest
