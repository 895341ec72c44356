#include "platform/YPlatformRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

bool PlatformRandomBytes(void* data, size_t size) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    // getrandom returns at most 33554431 bytes per call; ask in modest steps.
    const size_t chunk = size < 65536 ? size : 65536;
    const ssize_t got = getrandom(bytes, chunk, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {
      errno = EIO;
      return false;
    }
    bytes += got;
    size -= size_t(got);
  }
  return true;
}
