#pragma once
// Helpers shared by the resource library tests: file contents served from
// memory, a definition listing them, the trailer fields of a built library and
// the digest that the system's md5sum computes.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/YException.h"
#include "net/HashTestSupport.h"
#include "net/YLargeResourceLibrary.h"
#include "net/YResourceLibraryBuilder.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"

extern char** environ;

namespace ResourceTest {

using Bytes = std::vector<unsigned char>;

inline YString ToYString(const std::string& text) { return YString::FromCString(text.c_str()); }

// The bytes a stream delivers from its position to its end.
inline Bytes ReadAll(YStream& stream) {
  Bytes out;
  unsigned char piece[4096];
  for (;;) {
    const int64_t got = stream.Read(piece, sizeof piece);
    out.insert(out.end(), piece, piece + got);
    if (got < int64_t(sizeof piece)) break;
  }
  return out;
}

inline Bytes BytesOf(YMemoryStream& stream) { return Bytes(stream.GetData(), stream.GetData() + stream.GetSize()); }

// A stream over its own copy of some bytes that counts how many of its kind
// are alive, and optionally fails when read.
class CountedStream : public YMemoryStream {
 public:
  CountedStream(const Bytes& bytes, std::atomic<int32_t>& alive, bool failing) : Alive(alive), Failing(failing) {
    if (!bytes.empty()) Write(bytes.data(), int64_t(bytes.size()));
    Seek(0, SeekStart);
    Alive.fetch_add(1);
  }
  ~CountedStream() override { Alive.fetch_sub(1); }
  int64_t Read(void* buffer, int64_t count) override {
    if (Failing) ThrowException(YString("Disk read failed."), YException::StreamData);
    return YMemoryStream::Read(buffer, count);
  }

 private:
  std::atomic<int32_t>& Alive;
  bool Failing;
};

// Serves "file" elements from a map keyed by their "path"; paths listed in
// Failing give streams that raise when read. Records, for each file opened,
// how many of its streams were still alive at that moment.
class MemorySource : public YResourceFileSource {
 public:
  std::unique_ptr<YStream> OpenFile(const YString&, const YXmlNode& element) override {
    if (StreamTest::Narrow(element.GetName()) != "file") return nullptr;
    const std::string path = StreamTest::Narrow(element.GetAttributeText(YHashedName(YString("path")), YString()));
    auto found = Files.find(path);
    if (found == Files.end()) return nullptr;
    AliveAtOpen.push_back(Alive.load());
    const bool failing = Failing.count(path) != 0;
    return std::make_unique<CountedStream>(found->second, Alive, failing);
  }

  std::map<std::string, Bytes> Files;
  std::map<std::string, bool> Failing;
  std::vector<int32_t> AliveAtOpen;
  std::atomic<int32_t> Alive{0};
};

// count files named "dir/file<i>.bin" of varied sizes (some empty, some
// larger than one copy piece) with deterministic content; each is also listed
// in the definition.
inline void MakeFiles(MemorySource& source, YXmlNode& definition, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const std::string path = "dir/file" + std::to_string(i) + ".bin";
    const int64_t size = i % 17 == 0 ? 0 : i % 50 == 1 ? 70000 + i : (i * 7919) % 20000 + i;
    Bytes bytes = HashTest::GeneratedBytes(size, uint32_t(i + 1));
    // Half the files compress well.
    if (i % 2 == 0)
      for (auto& b : bytes) b &= 0x07;
    source.Files[path] = bytes;
    YXmlNode& file = definition.AddSubItem(YString("file"));
    file.SetAttribute(YHashedName(YString("path")), YVariant(ToYString(path)));
  }
}

// The trailer fields of a library held in memory.
struct Trailer {
  Bytes Digest;
  uint64_t BlockSize = 0;
  uint32_t Flags = 0;
  int64_t BlockStart = 0;
};

inline Trailer ReadTrailer(const Bytes& library) {
  Trailer t;
  const size_t end = library.size();
  t.Digest.assign(library.end() - 28, library.end() - 12);
  for (int i = 7; i >= 0; --i) t.BlockSize = t.BlockSize << 8 | library[end - 12 + size_t(i)];
  for (int i = 3; i >= 0; --i) t.Flags = t.Flags << 8 | library[end - 4 + size_t(i)];
  t.BlockStart = int64_t(end) - 28 - int64_t(t.BlockSize);
  return t;
}

// The digest /usr/bin/md5sum prints for the bytes, as 32 lower-case hex
// digits; empty when md5sum cannot be run.
inline std::string SystemMd5(const Bytes& bytes, const std::string& folder) {
  const char* program = "/usr/bin/md5sum";
  if (::access(program, X_OK) != 0) return "";
  const std::string in = folder + "/md5-input";
  const std::string out = folder + "/md5-output";
  {
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(in.c_str()), nullptr};
  pid_t pid = 0;
  int status = -1;
  std::string digest;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid &&
      WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream result(out);
    result >> digest;
  }
  posix_spawn_file_actions_destroy(&actions);
  return digest;
}

// Builds a library into memory.
inline Bytes BuildLibrary(YXmlNode& definition, YResourceFileSource& source, uint32_t flags) {
  YMemoryStream output;
  YResourceLibraryBuilder::Build(YString(), definition, output, source, flags);
  return BytesOf(output);
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace ResourceTest
