// The plug-in library as a host sees it: the symbols it exports, checked
// with binutils' nm against the version script.

#include <gtest/gtest.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const LibraryPath = TARNWICK_PLUGIN_LIBRARY;
const char* const BundleLibraryPath = TARNWICK_PLUGIN_BUNDLE_LIBRARY;
const char* const VersionScriptPath = TARNWICK_VERSION_SCRIPT;

// The symbol names nm lists with the given options ("-D --defined-only":
// the exported ones; "--defined-only": every defined symbol of the symbol
// table, local ones included). Lines are "address type name" or, for
// absolute ones, "type name".
std::set<std::string> NmSymbols(const std::string& options, bool& ok) {
  std::set<std::string> names;
  const std::string command = "nm " + options + " '" + LibraryPath + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ok = pipe != nullptr;
  if (!ok) return names;
  char line[4096];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    std::istringstream fields(line);
    std::string a, b, c;
    fields >> a >> b >> c;
    const std::string name = c.empty() ? b : c;
    if (!name.empty()) names.insert(name);
  }
  ok = pclose(pipe) == 0;
  return names;
}

// The names of the version script's global section.
std::set<std::string> VersionScriptGlobals() {
  std::ifstream file(VersionScriptPath);
  std::stringstream text;
  text << file.rdbuf();
  std::string content = text.str();
  // Drop comments.
  for (size_t start; (start = content.find("/*")) != std::string::npos;) {
    const size_t end = content.find("*/", start);
    content.erase(start, end == std::string::npos ? std::string::npos : end + 2 - start);
  }
  const size_t global = content.find("global:");
  const size_t local = content.find("local:");
  std::set<std::string> names;
  if (global == std::string::npos || local == std::string::npos || local < global) return names;
  std::istringstream section(content.substr(global + 7, local - global - 7));
  std::string token;
  while (std::getline(section, token, ';')) {
    const size_t first = token.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    const size_t last = token.find_last_not_of(" \t\r\n");
    names.insert(token.substr(first, last - first + 1));
  }
  return names;
}

TEST(TarnwickLibraryExports, ExactlyTheEntryPointsThatExistAreExported) {
  const std::set<std::string> entries = VersionScriptGlobals();
  ASSERT_FALSE(entries.empty());
  // Every name the script keeps is a plain C name.
  for (const std::string& name : entries) EXPECT_EQ(name.find_first_of("*?[]\" "), std::string::npos) << name;

  bool ok = false;
  const std::set<std::string> exported = NmSymbols("-D --defined-only", ok);
  ASSERT_TRUE(ok) << "nm could not read " << LibraryPath;
  const std::set<std::string> defined = NmSymbols("--defined-only", ok);
  ASSERT_TRUE(ok) << "nm could not read the symbol table of " << LibraryPath;

  for (const std::string& name : exported)
    EXPECT_TRUE(entries.count(name) != 0) << "exported but not an entry point: " << name;
  for (const std::string& name : entries) {
    if (defined.count(name) != 0) {
      EXPECT_TRUE(exported.count(name) != 0) << "entry point not exported: " << name;
    }
  }
  // The framework's own functions stay inside (they are in the library).
  EXPECT_TRUE(defined.count("_Z20CreatePluginInstanceRK19YPluginCreationInfo") != 0);
  EXPECT_EQ(exported.count("_Z20CreatePluginInstanceRK19YPluginCreationInfo"), 0u);
}

TEST(TarnwickLibraryExports, TheLibraryLoadsAndHidesTheFramework) {
  // RTLD_LOCAL and RTLD_NOW as hosts load plug-ins: every reference resolves.
  void* handle = dlopen(LibraryPath, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_EQ(dlsym(handle, "_Z20CreateProductPluginPKcS0_"), nullptr);
  EXPECT_EQ(dlsym(handle, "_ZN7YModule7AcquireERK12YBasicStringILi60EE"), nullptr);
  dlclose(handle);
}

TEST(TarnwickLibraryExports, TheBundleHoldsTheSameLibrary) {
  std::ifstream a(LibraryPath, std::ios::binary);
  std::ifstream b(BundleLibraryPath, std::ios::binary);
  ASSERT_TRUE(a.good());
  ASSERT_TRUE(b.good()) << BundleLibraryPath;
  std::vector<char> chunkA(1 << 20), chunkB(1 << 20);
  for (;;) {
    a.read(chunkA.data(), std::streamsize(chunkA.size()));
    b.read(chunkB.data(), std::streamsize(chunkB.size()));
    ASSERT_EQ(a.gcount(), b.gcount());
    if (a.gcount() == 0) break;
    ASSERT_TRUE(std::equal(chunkA.begin(), chunkA.begin() + a.gcount(), chunkB.begin()));
  }
}

}  // namespace
