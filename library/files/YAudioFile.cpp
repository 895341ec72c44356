#include "files/YAudioFile.h"

#include <cstdint>

#include "core/YException.h"
#include "core/YFormat.h"
#include "files/YAiffReader.h"
#include "files/YFlacReader.h"
#include "files/YMp3Reader.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveReader.h"
#include "files/YYafReader.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileStream.h"

namespace {

// The extension compares as a whole, or by its first three characters.
constexpr int32_t WholeText = INT32_MAX;
constexpr int32_t AiffPrefixLength = 3;

bool IsExtension(const YString& extension, YTextView name, int32_t count = WholeText) {
  return extension.CompareNoCaseNoAccents(0, name, 0, count) == 0;
}

std::unique_ptr<YStream> OpenFileStream(const YString& path) {
  return std::make_unique<YFileStream>(path, StreamOpenRead);
}

// Runs one reader of the probing chain; false when it raised a YException.
template <typename Reader>
bool Probe(const YAudioFileOpener& open, const YString& path, Reader&& reader) {
  try {
    std::unique_ptr<YStream> stream = open(path);
    reader(*stream);
    return true;
  } catch (const YException&) {
    return false;
  }
}

}  // namespace

void LoadAudioFile(YSampleBuffer& buffer, const YString& path) { LoadAudioFile(buffer, path, OpenFileStream); }

void LoadAudioFile(YSampleBuffer& buffer, const YString& path, const YAudioFileOpener& open) {
  const YString extension = YFile::GetExtension(path);
  if (IsExtension(extension, "wav")) {
    ReadWaveStream(buffer, *open(path));
    return;
  }
  if (IsExtension(extension, "aif", AiffPrefixLength)) {
    ReadAiffFile(buffer, *open(path));
    return;
  }
  if (IsExtension(extension, "yaf")) {
    ReadYafFile(buffer, *open(path));
    return;
  }
  if (IsExtension(extension, "flac")) {
    ReadFlacFile(buffer, *open(path), INT32_MAX);
    return;
  }
  if (IsExtension(extension, "mp3")) {
    ReadMp3File(buffer, *open(path), INT32_MAX);
    return;
  }

  const bool loaded = Probe(open, path, [&](YStream& s) { ReadWaveStream(buffer, s); }) ||
                      Probe(open, path, [&](YStream& s) { ReadAiffFile(buffer, s); }) ||
                      Probe(open, path, [&](YStream& s) { ReadYafFile(buffer, s); }) ||
                      Probe(open, path, [&](YStream& s) { ReadFlacFile(buffer, s, INT32_MAX); });
  if (!loaded) {
    if (!IsExtension(extension, "mpg") && !IsExtension(extension, "mpeg"))
      ThrowException(YFormat::FromLiteral("Unknown audio format {0}.") << path);
    // The MP3 reader's own failure is the final error here.
    ReadMp3File(buffer, *open(path), INT32_MAX);
  }
  if (buffer.GetFrames() <= 0) ThrowException("Empty audio file.");
}

const YString& GetDefaultSampleRoot() {
  static const YString root =
      YFile::CombinePath(YFile::GetPath(YDataFolders::GetSystemFolder(YDataFolders::ProgramFiles)), "Samples");
  return root;
}
