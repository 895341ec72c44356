#pragma once
// Names under the run's temporary folder ($TMPDIR, else /tmp), for the tests
// that make their files and folders with mkstemp or mkdtemp: a test writes
// only below the temporary folder it was given; and the user's fontconfig
// files of a configuration folder made there.

#include <filesystem>
#include <fstream>
#include <string>

namespace TestTemp {

// A pattern for mkstemp or mkdtemp: the name (ending in "XXXXXX") in the
// temporary folder. Pass its data() to the call.
inline std::string Pattern(const std::string& name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// Makes the user's fontconfig files in a configuration folder a test points
// XDG_CONFIG_HOME at, empty: fontconfig 2.14 (Debian 12) leaks the name of an
// optional configuration file it does not find when the name is long (a
// configuration folder of about 100 characters, as a test's folder in a long
// $TMPDIR gives), and LeakSanitizer then fails every program that starts the
// library's font system there. tests/own-folder.sh makes the same files.
inline void MakeFontconfigFiles(const std::string& configFolder) {
  std::filesystem::create_directories(configFolder + "/fontconfig/conf.d");
  std::ofstream(configFolder + "/fontconfig/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig/>\n";
}

}  // namespace TestTemp
