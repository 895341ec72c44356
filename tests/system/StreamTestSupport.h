#pragma once
// Small helpers shared by the stream tests: a private temporary folder and a
// check of a raised YException.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "core/YException.h"

namespace StreamTest {

inline std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

// The message of the YException that `call` raises ("" when none is raised),
// with its code in `code`.
inline std::string RaisedMessage(const std::function<void()>& call, int32_t* code = nullptr) {
  try {
    call();
  } catch (const YException& e) {
    if (code) *code = e.GetCode();
    EXPECT_TRUE(e.GetContext().IsEmpty());
    return Narrow(e.GetMessage());
  }
  return "";
}

inline void ExpectRaise(const std::function<void()>& call, const std::string& message, int32_t code) {
  int32_t raised = -1;
  EXPECT_EQ(RaisedMessage(call, &raised), message);
  EXPECT_EQ(raised, code);
}

// A new empty folder under the temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    Path = std::filesystem::temp_directory_path() / ("tarnwick-streams-" + std::to_string(random()));
    std::filesystem::create_directories(Path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string File(const std::string& name) const { return (Path / name).string(); }
  // Files in the folder (a temporary file left behind shows up here).
  size_t CountEntries() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path)) ++count;
    return count;
  }

  std::filesystem::path Path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline YString ToYString(const std::string& text) { return YString::FromCString(text.c_str()); }

}  // namespace StreamTest
