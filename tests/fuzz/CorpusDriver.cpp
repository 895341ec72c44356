// Runs the fuzz entry over every file of the given files and folders, so the
// seed corpus (and every crash kept in it) is an ordinary test of each build.
// Fails when no file was found, so a wrong path cannot pass silently.
//
// Options before the paths, in libFuzzer's spelling, hold each input to the
// limits a fuzzing run has, so that an input that asks for gigabytes or runs
// for minutes fails here too:
//   -timeout=N            an input that runs longer than N seconds ends the run
//   -address_space_mb=N   the process's address space (RLIMIT_AS) is held to
//                         N MB, so an allocation beyond it fails; ignored under
//                         a sanitizer, whose shadow memory alone is larger:
//                         AddressSanitizer takes its own limits below instead

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_CORPUS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_CORPUS_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TARNWICK_CORPUS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARNWICK_CORPUS_TSAN 1
#endif
#endif

#if defined(TARNWICK_CORPUS_ASAN)
// AddressSanitizer's limits for the corpus programs (ASAN_OPTIONS can still
// change them): one block beyond 256 MB is an error, not a null pointer, and a
// resident size beyond 1 GB ends the run. A corpus run stays near 350 MB;
// libFuzzer's runs in tools/fuzz.sh have -rss_limit_mb=2048.
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=256:allocator_may_return_null=0:hard_rss_limit_mb=1024";
}
#endif

namespace {

// The input that runs now, for the time-out report.
char CurrentInput[4096] = "";

void OnTimeout(int) {
  static const char prefix[] = "input ran past its time limit: ";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, prefix, sizeof(prefix) - 1);
  written = write(STDERR_FILENO, CurrentInput, std::strlen(CurrentInput));
  written = write(STDERR_FILENO, "\n", 1);
  _exit(1);
}

// The number of an option "-name=N", or -1 when the argument is not that option.
long OptionValue(const char* argument, const char* name) {
  const size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') return -1;
  return std::strtol(argument + length + 1, nullptr, 10);
}

void LimitMemory(long megabytes) {
#if defined(TARNWICK_CORPUS_ASAN) || defined(TARNWICK_CORPUS_TSAN)
  static_cast<void>(megabytes);
#else
  const rlim_t bytes = rlim_t(megabytes) << 20;
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::perror("setrlimit");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  long timeout = 0;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    if (const long seconds = OptionValue(argv[i], "-timeout"); seconds >= 0) {
      timeout = seconds;
      continue;
    }
    if (const long megabytes = OptionValue(argv[i], "-address_space_mb"); megabytes >= 0) {
      if (megabytes > 0) LimitMemory(megabytes);
      continue;
    }
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(path);
    }
  }
  if (timeout > 0) signal(SIGALRM, OnTimeout);
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Copied into a block of exactly its size, so a read past the end is seen.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    std::snprintf(CurrentInput, sizeof(CurrentInput), "%s", file.c_str());
    if (timeout > 0) alarm(unsigned(timeout));
    LLVMFuzzerTestOneInput(exact.data(), exact.size());
    if (timeout > 0) alarm(0);
  }
  std::printf("%zu corpus files passed\n", files.size());
  return files.empty() ? 1 : 0;
}
