// png2yimg: converts an authored PNG image into the YIMG form the library
// embeds, and back for checking. The images are read and written by the
// framework's own readers and writers, so what the build embeds is exactly
// what the library reads back.
//
//   png2yimg [--jpeg Q [--period P]] <input.png> <output.yimg>
//   png2yimg --to-png <input.yimg> <output.png>
//
// Without options the pixels are kept exactly (type 0, zlib). --jpeg codes
// the colour as a JPEG of quality Q (1 to 100): alone (type 1) only for an
// opaque image, with --period (type 2) beside an exact alpha plane whose
// frames of P rows after the first are coded against the first (0: none).
// Type 2 first gives the invisible pixels the colour of their visible
// neighbours, so the JPEG coding pulls no stray colour into visible edges.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "tools/YToolText.h"

namespace {

constexpr const char* Usage =
    "usage: png2yimg [--jpeg Q [--period P]] <input.png> <output.yimg>\n"
    "       png2yimg --to-png <input.yimg> <output.png>\n";

struct Options {
  bool ToPng = false;
  int32_t Quality = 0;  // 0: zlib pixels
  int32_t Period = -1;  // -1: no alpha plane
  const char* Input = nullptr;
  const char* Output = nullptr;
};

// A whole number from min to max, or false.
bool ReadNumber(const char* text, int32_t min, int32_t max, int32_t& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || number < min || number > max) return false;
  value = int32_t(number);
  return true;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--to-png") == 0) {
      options.ToPng = true;
    } else if (std::strcmp(argv[i], "--jpeg") == 0 && i + 1 < argc) {
      if (!ReadNumber(argv[++i], 1, 100, options.Quality)) return false;
    } else if (std::strcmp(argv[i], "--period") == 0 && i + 1 < argc) {
      if (!ReadNumber(argv[++i], 0, 262144, options.Period)) return false;
    } else {
      return false;
    }
  }
  if (argc - i != 2 || argv[i][0] == 0 || argv[i + 1][0] == 0) return false;
  if (options.ToPng && (options.Quality != 0 || options.Period >= 0)) return false;
  if (options.Period >= 0 && options.Quality == 0) return false;
  options.Input = argv[i];
  options.Output = argv[i + 1];
  return true;
}

bool IsOpaque(const YBitmap& image) {
  const int64_t count = int64_t(image.GetWidth()) * image.GetHeight();
  for (int64_t i = 0; i < count; ++i)
    if (image.GetPixels()[i].Alpha != 255) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  try {
    YBitmap image;
    {
      YFileStream input(PathArgument(options.Input), StreamOpenRead);
      if (options.ToPng)
        image.LoadYIMG(input);
      else
        image.ReadPNG(input);
    }
    image.ExpandPalette();
    // Coded completely before the output is opened, so a failure never
    // leaves a half-written file behind.
    YMemoryStream memory;
    if (options.ToPng) {
      image.WritePNG(memory);
    } else if (options.Quality == 0) {
      image.WriteYIMG(memory, 0, 0);
    } else if (options.Period < 0) {
      if (!IsOpaque(image)) {
        std::fprintf(stderr, "png2yimg: %s has transparent pixels: give --period for an alpha plane\n", options.Input);
        return 1;
      }
      image.WriteYIMG(memory, 1, 0, options.Quality);
    } else {
      image.BleedTransparent();
      image.WriteYIMG(memory, 2, options.Period, options.Quality);
    }
    YFileStream output(PathArgument(options.Output), StreamOpenWrite | StreamOpenCreate);
    output.Write(memory.GetData(), memory.GetSize());
    output.Commit();
  } catch (const YException& error) {
    std::fprintf(stderr, "png2yimg: %s\n", MessageText(error.GetMessage()).c_str());
    return 1;
  }
  return 0;
}
