#pragma once
// Folder trees for the directory tree's tests, made in the file tests'
// private folder (HOME and the XDG variables point into it): folders, files,
// FIFOs and links, the special folders set with xdg-user-dirs-update, and the
// listing Python's os.scandir expects for a folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../XmlAttributes.h"
#include "gui/selector/YDirectoryTreeNode.h"
#include "system/FileTestSupport.h"
#include "system/YFileList.h"

namespace SelectorTest {

using FileTest::ToYString;

// The children of a node by name, "a b c".
inline std::string Names(const YTreeNode* node) {
  std::string names;
  for (const YTreeNode* child : node->children)
    names += (names.empty() ? "" : " ") + NarrowAscii(static_cast<const YDirectoryTreeNode*>(child)->name);
  return names;
}

// A listed entry as the folder lister fills it.
inline YFileEntry Entry(const char* name, bool isDirectory = true) {
  YFileEntry entry;
  entry.Name = YString::FromCString(name);
  entry.IsDirectory = isDirectory;
  return entry;
}

// The output of a command, trailing newlines removed.
inline std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  ::pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// What a folder's node lists, by Python's os.scandir: folders (a link to one
// counts) whose names do not start with ".", with files also every other
// entry; sorted files first, then by name: a digit run at the start of a
// word (the text's start or after a blank) by its value, everything else
// without case. (Test names keep to letters, digits, blanks and ".".)
inline std::string ScandirListing(const std::string& folder, bool withFiles) {
  static const char script[] =
      "import os, re, sys\n"
      "def natural(name):\n"
      "    parts = re.split(r'(?<!\\S)(\\d+)', name)\n"
      "    return [int(p) if i % 2 else p.lower() for i, p in enumerate(parts)]\n"
      "entries = list(os.scandir(sys.argv[1]))\n"
      "shown = [e for e in entries if e.is_dir() and not e.name.startswith('.')]\n"
      "if sys.argv[2] == '1':\n"
      "    shown += [e for e in entries if not e.is_dir()]\n"
      "shown.sort(key=lambda e: (e.is_dir(), natural(e.name)))\n"
      "print(' '.join(e.name for e in shown))\n";
  return Output("python3 -c \"$(cat <<'EOF'\n" + std::string(script) + "EOF\n)\" '" + folder + "' " +
                (withFiles ? "1" : "0"));
}

class Fixture : public FileTest::FileTestFixture {
 protected:
  void MakeFifo(const std::string& name) const { ASSERT_EQ(::mkfifo(Path(name).c_str(), 0600), 0) << name; }
  // Points one of xdg-user-dirs' folders (DESKTOP, DOCUMENTS, DOWNLOAD) at a
  // path inside the private folder.
  void SetUserDir(const std::string& key, const std::string& name) const {
    const std::string command = "xdg-user-dirs-update --set " + key + " '" + Path(name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void SetUp() override {
    FileTestFixture::SetUp();
    MakeFolder("home/config");
  }
};

}  // namespace SelectorTest
