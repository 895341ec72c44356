#include "YWavFile.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::string SoundFileError(SNDFILE* file) { return sf_strerror(file); }

}  // namespace

// ---------------------------------------------------------------------------
// Reader

YWavReader::YWavReader(const std::string& path) : path(path) {
  std::error_code error;
  if (!fs::exists(path, error)) throw YRenderError("input file not found: " + path);
  if (fs::is_directory(path, error)) throw YRenderError("input is a folder, not a sound file: " + path);
  SF_INFO info{};
  file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw YRenderError("cannot read sound file " + path + ": " + SoundFileError(nullptr));
  channels = info.channels;
  sampleRate = info.samplerate;
  frames = info.frames;
  if (channels < 1 || sampleRate < 1 || frames < 0) {
    sf_close(file);
    file = nullptr;
    throw YRenderError("sound file " + path + " has no usable channel count, sample rate or length");
  }
}

YWavReader::~YWavReader() {
  if (file) sf_close(file);
}

int64_t YWavReader::Read(float* interleaved, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    if (chunkUsed == chunkFrames) {
      chunk.resize(size_t(ChunkFrames) * size_t(channels));
      const sf_count_t read = sf_readf_float(file, chunk.data(), ChunkFrames);
      if (read < 0 || (read < ChunkFrames && sf_error(file) != SF_ERR_NO_ERROR))
        throw YRenderError("cannot read sound file " + path + ": " + SoundFileError(file));
      chunkFrames = read;
      chunkUsed = 0;
      if (read == 0) break;
    }
    const int64_t take = std::min(count - done, chunkFrames - chunkUsed);
    std::memcpy(interleaved + done * channels, chunk.data() + chunkUsed * channels,
                size_t(take) * size_t(channels) * sizeof(float));
    chunkUsed += take;
    done += take;
  }
  return done;
}

// ---------------------------------------------------------------------------
// Writer

YWavWriter::YWavWriter(const std::string& path, int channels, int sampleRate) : channels(channels) {
  // A symbolic link survives: its target is what gets replaced.
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error || resolved.empty()) resolved = path;
  if (fs::is_directory(resolved, error)) throw YRenderError("output is a folder: " + path);
  target = resolved.string();
  // A device, pipe or socket (/dev/null, a FIFO another program reads) is
  // written in place: a file moved over it would replace the node itself,
  // and for the superuser even /dev/null.
  const fs::file_status status = fs::status(resolved, error);
  direct = !error && fs::exists(status) && !fs::is_regular_file(status);
  temporary = direct ? target
                     : (resolved.parent_path() /
                        ("." + resolved.filename().string() + ".rendering-" + std::to_string(getpid())))
                           .string();

  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (!sf_format_check(&info)) throw YRenderError("cannot write a WAV file with these channels and rate: " + path);
  file = sf_open(temporary.c_str(), SFM_WRITE, &info);
  if (!file) throw YRenderError("cannot write " + path + ": " + SoundFileError(nullptr));
  chunk.resize(size_t(ChunkFrames) * size_t(channels));
}

YWavWriter::~YWavWriter() {
  if (file) sf_close(file);
  if (!committed && !direct) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
}

void YWavWriter::Write(const float* interleaved, int64_t count) {
  while (count > 0) {
    const int64_t take = std::min(count, ChunkFrames - chunkFrames);
    std::memcpy(chunk.data() + chunkFrames * channels, interleaved, size_t(take) * size_t(channels) * sizeof(float));
    chunkFrames += take;
    interleaved += take * channels;
    count -= take;
    if (chunkFrames == ChunkFrames) WriteChunk();
  }
}

void YWavWriter::WriteChunk() {
  if (chunkFrames == 0) return;
  if (sf_writef_float(file, chunk.data(), chunkFrames) != chunkFrames)
    throw YRenderError("cannot write " + target + ": " + SoundFileError(file));
  chunkFrames = 0;
}

void YWavWriter::Commit() {
  if (committed || !file) return;
  WriteChunk();
  // Closing writes the final header; its failure means the file is incomplete.
  SNDFILE* closing = std::exchange(file, nullptr);
  if (sf_close(closing) != 0) throw YRenderError("cannot complete " + target);
  if (direct) {
    committed = true;
    return;
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) throw YRenderError("cannot move the finished file to " + target + ": " + error.message());
  committed = true;
}
