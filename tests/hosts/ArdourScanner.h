#pragma once
// Runs one of Debian ardour's headless plug-in scanners on a plug-in and reads
// what it found. The scanners load a plug-in exactly as ardour does and write
// their findings into a cache file under $XDG_CACHE_HOME/ardour7/vst/: an XML
// document with one <VST2Info> (ardour-vst-scanner, file ".v2i") or <VST3Info>
// (ardour-vst3-scanner, file ".v3i") element per plug-in of the library. Each
// run gets a fresh cache folder, so nothing of the user's ardour set-up is read
// or written and a stale cache can never answer.
//
// Header-only so that every host test program can use it without sharing
// object files; the program links tarnwick_platform.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/YPlatformProcess.h"

inline constexpr const char* kArdourLibraryFolder = "/usr/lib/ardour7";
inline constexpr const char* kArdourVST2Scanner = "/usr/lib/ardour7/ardour-vst-scanner";
inline constexpr const char* kArdourVST3Scanner = "/usr/lib/ardour7/ardour-vst3-scanner";

// One plug-in as the scanner describes it.
struct ArdourPluginInfo {
  std::string element;     // "VST2Info" or "VST3Info"
  std::string identifier;  // VST 2.4: the unique ID in decimal ("id"); VST 3: the class ID in hex ("uid")
  std::string name;
  std::string vendor;  // "creator" (VST 2.4) or "vendor" (VST 3)
  std::string category;
  int32_t inputs = -1;  // "n_inputs", -1 when absent
  int32_t outputs = -1;
  std::vector<std::pair<std::string, std::string>> attributes;  // every attribute, decoded, in file order

  // An attribute's value, empty when absent.
  std::string Attribute(const std::string& key) const {
    for (const auto& attribute : attributes)
      if (attribute.first == key) return attribute.second;
    return {};
  }
};

struct ArdourScanResult {
  bool started = false;   // the scanner ran
  int32_t exitCode = -1;  // its exit code (128 + signal when a signal ended it)
  std::string cacheFile;  // the cache file it wrote (removed with its folder after reading)
  std::string cacheText;  // that file's text
  std::vector<ArdourPluginInfo> plugins;
  std::string error;  // why the scan gave nothing, for the test's failure message

  bool Succeeded() const { return started && exitCode == 0 && !plugins.empty(); }
};

namespace ArdourScannerDetail {

inline std::string DecodeEntities(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string entity = text.substr(i + 1, end - i - 1);
    if (entity == "amp")
      out += '&';
    else if (entity == "lt")
      out += '<';
    else if (entity == "gt")
      out += '>';
    else if (entity == "quot")
      out += '"';
    else if (entity == "apos")
      out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      // Numeric references: only ASCII ones occur in these files.
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      const long code = std::strtol(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
      if (code > 0 && code < 128)
        out += char(code);
      else
        out += '?';
    } else {
      out += text.substr(i, end - i + 1);
    }
    i = end;
  }
  return out;
}

inline int32_t ReadCount(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return (end && *end == 0) ? int32_t(value) : -1;
}

// The attributes of every <element ...> start tag in text.
inline std::vector<ArdourPluginInfo> ParseCache(const std::string& text, const std::string& element) {
  std::vector<ArdourPluginInfo> found;
  const std::string open = "<" + element;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    std::size_t i = at + open.size();
    if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '>' && text[i] != '/')
      continue;  // a longer element name that merely starts the same
    ArdourPluginInfo info;
    info.element = element;
    for (;;) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (i >= text.size() || text[i] == '>' || text[i] == '/') break;
      const std::size_t equals = text.find('=', i);
      if (equals == std::string::npos || equals + 1 >= text.size()) break;
      const char quote = text[equals + 1];
      if (quote != '"' && quote != '\'') break;
      const std::size_t close = text.find(quote, equals + 2);
      if (close == std::string::npos) break;
      std::string key = text.substr(i, equals - i);
      while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
      info.attributes.emplace_back(key, DecodeEntities(text.substr(equals + 2, close - equals - 2)));
      i = close + 1;
    }
    info.identifier = info.Attribute("uid").empty() ? info.Attribute("id") : info.Attribute("uid");
    info.name = info.Attribute("name");
    info.vendor = info.Attribute("vendor").empty() ? info.Attribute("creator") : info.Attribute("vendor");
    info.category = info.Attribute("category");
    info.inputs = ReadCount(info.Attribute("n_inputs"));
    info.outputs = ReadCount(info.Attribute("n_outputs"));
    found.push_back(std::move(info));
  }
  return found;
}

}  // namespace ArdourScannerDetail

// Scans pluginPath with the scanner at scannerPath (kArdourVST2Scanner or
// kArdourVST3Scanner), whose own libraries lie in libraryFolder.
inline ArdourScanResult RunArdourScanner(const std::string& scannerPath, const std::string& pluginPath,
                                         const std::string& libraryFolder = kArdourLibraryFolder) {
  namespace fs = std::filesystem;
  ArdourScanResult result;
  std::error_code ec;
  if (!fs::exists(scannerPath, ec)) {
    result.error = "ardour's scanner " + scannerPath + " is missing: install the Debian package ardour";
    return result;
  }
  if (!fs::exists(pluginPath, ec)) {
    result.error = "the plug-in " + pluginPath + " is missing";
    return result;
  }

  // A fresh folder for the cache (and for a home, should the scanner want one).
  fs::path folder;
  std::random_device random;
  for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
    fs::path candidate = fs::temp_directory_path(ec) / ("tarnwick-ardour-scan-" + std::to_string(random()));
    if (fs::create_directory(candidate, ec)) folder = candidate;
  }
  if (folder.empty()) {
    result.error = "cannot create a temporary folder for the scanner's cache";
    return result;
  }

  const std::vector<std::string> arguments = {"env",
                                              "LD_LIBRARY_PATH=" + libraryFolder,
                                              "XDG_CACHE_HOME=" + (folder / "cache").string(),
                                              "HOME=" + (folder / "home").string(),
                                              scannerPath,
                                              "-f",
                                              pluginPath};
  int32_t exitCode = -1;
  result.started = PlatformStartProcess(arguments, folder.string(), true, exitCode);
  result.exitCode = exitCode;
  if (!result.started) result.error = "cannot start " + scannerPath;

  // The scanner names its file after a hash of the plug-in's path; take the
  // one file it wrote (".v2i" from the VST 2.4 scanner, ".v3i" from the VST 3 one).
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path extension = it->path().extension();
    if (it->is_regular_file(ec) && (extension == ".v2i" || extension == ".v3i")) {
      result.cacheFile = it->path().string();
      break;
    }
  }
  if (!result.cacheFile.empty()) {
    std::ifstream file(result.cacheFile, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    result.cacheText = text.str();
    for (const char* element : {"VST2Info", "VST3Info"})
      for (auto& info : ArdourScannerDetail::ParseCache(result.cacheText, element))
        result.plugins.push_back(std::move(info));
  }
  if (result.started && result.error.empty()) {
    if (result.exitCode != 0)
      result.error = scannerPath + " ended with exit code " + std::to_string(result.exitCode);
    else if (result.cacheFile.empty())
      result.error = scannerPath + " wrote no cache file for " + pluginPath;
    else if (result.plugins.empty())
      result.error = "no plug-in in the scanner's cache file " + result.cacheFile;
  }
  fs::remove_all(folder, ec);
  return result;
}
