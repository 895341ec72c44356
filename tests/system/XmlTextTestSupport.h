#pragma once
// Helpers of the XML text reader and writer tests: the fixture folder
// tests/system/data/xml, a neutral dump of a tree that the fixture script
// (data/xml/make_fixtures.py) writes the same way from Python's ElementTree,
// and a run of the system's xmllint.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YString.h"
#include "system/YMemoryStream.h"
#include "system/YXmlNode.h"

extern char** environ;

#include "TestData.h"

namespace XmlTextTest {

namespace fs = std::filesystem;

// The fixture folder of the XML text tests.
inline fs::path DataFolder() {
  const fs::path folder = TestSourcePath("tests/system/data/xml");
  return fs::exists(folder) ? folder : fs::path();
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string Utf8(const YString& text) {
  const YBuffer bytes = YCodec::Find(YString("utf-8"))->Encode(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

inline YString FromUtf8(const std::string& bytes) {
  return YCodec::Find(YString("utf-8"))->Decode(YBuffer::Borrow(bytes.data(), int64_t(bytes.size())));
}

// The written bytes of a memory stream.
inline std::string Contents(YMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// A memory stream holding the bytes, positioned at 0.
inline void Fill(YMemoryStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), int64_t(bytes.size()));
  stream.Seek(0, YStream::SeekStart);
}

// Runs of XML white space become one space; none at the ends.
inline std::string Collapse(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 32) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

inline std::string EscapeDump(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One line per element, attribute and non-empty text, each after its depth:
//   0 <name>
//   0 @attribute=value      (\\ \n \t \r escaped)
//   0 =text                 (white space collapsed, unless collapse is false:
//                            then escaped like attribute values)
inline std::string DumpTree(const YXmlNode& root, bool collapse = true) {
  std::string out;
  YXmlTreeIterator walk(root);
  while (walk.Next()) {
    const YXmlNode& node = *walk.GetCurrent();
    const std::string depth = std::to_string(walk.GetDepth()) + " ";
    out += depth + "<" + XmlTextTest::Utf8(node.GetName()) + ">\n";
    for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a; a = a->GetNext())
      out += depth + "@" + XmlTextTest::Utf8(YString(a->GetName().GetName())) + "=" +
             EscapeDump(XmlTextTest::Utf8(a->GetValue().ToString())) + "\n";
    const std::string value = XmlTextTest::Utf8(node.GetValue().ToString());
    const std::string text = collapse ? Collapse(value) : EscapeDump(value);
    if (!text.empty()) out += depth + "=" + text + "\n";
  }
  return out;
}

// Runs /usr/bin/xmllint --noout on the file; its exit status, or -1 when it
// could not run. Its messages go to `messages`.
inline int RunXmllint(const fs::path& file, std::string& messages) {
  const fs::path log = file.string() + ".log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char program[] = "/usr/bin/xmllint";
  char option[] = "--noout";
  std::string path = file.string();
  char* argv[] = {program, option, path.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid)
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  else
    status = -1;
  posix_spawn_file_actions_destroy(&actions);
  messages = ReadBytes(log);
  std::error_code ignored;
  fs::remove(log, ignored);
  return status;
}

inline bool HaveXmllint() { return access("/usr/bin/xmllint", X_OK) == 0; }

// A private temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    Path = fs::path(tmp && *tmp ? tmp : "/tmp") /
           ("tarnwick-xmltext-" + std::to_string(getpid()) + "-" + std::to_string(Counter()++));
    fs::create_directories(Path);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  fs::path Path;

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
};

}  // namespace XmlTextTest
