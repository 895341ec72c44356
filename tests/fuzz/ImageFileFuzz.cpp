// Fuzz entry for loading by extension: the bytes are written to a file named
// with each extension that picks a reader ("png", "yimg", "jpg", none) and
// loaded with YBitmap::LoadImageFile, the whole chain of readers down to TGA.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ImageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base =
      (std::filesystem::temp_directory_path() / ("tarnwick-image-file-fuzz-" + std::to_string(getpid()))).string();
  for (const char* extension : {".png", ".yimg", ".jpg", ""}) {
    const std::string path = base + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    YBitmap bitmap;
    try {
      bitmap.LoadImageFile(YString::FromCString(path.c_str()));
      ImageFuzz::CheckBitmap(bitmap);
    } catch (const YException&) {
    }
    std::remove(path.c_str());
  }
  return 0;
}
