#pragma once
// Text that xclip offers on the CLIPBOARD selection, for the paste tests.
//
// xclip takes the clipboard with a file's bytes and serves them from a
// process of its own, which takes the selection after xclip returns: we own
// the clipboard meanwhile (with a placeholder) and turn the event loop until
// we lose it.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "X11TestSupport.h"
#include "core/YException.h"
#include "windows/YClipboard.h"

namespace X11Test {

// A path under the temporary folder that is this process's own: the test
// programs of the other trees (and of other checkouts on the machine) may
// offer their own bytes at the same moment.
inline std::string OwnTemporaryPath(const std::string& name) {
  return ::testing::TempDir() + "tarnwick-" + std::to_string(getpid()) + "-" + name;
}

// True once xclip's process owns the clipboard with the bytes. The bound
// only ends a hang: under load xclip's process can take seconds to start.
template <typename Loop>
bool OfferWithXclip(Loop& loop, const std::string& bytes) {
  const std::string path = OwnTemporaryPath("xclip-offer.txt");
  std::ofstream(path, std::ios::binary) << bytes;
  const YString pending("(pending)");
  ClipboardSetText(pending);
  Tool("xclip -selection clipboard -i '" + path + "' >/dev/null 2>&1");
  const auto start = std::chrono::steady_clock::now();
  bool taken = false;
  while (!taken && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    loop.RunOnce(20);
    try {
      taken = !YString::Equals(ClipboardGetText(), pending);
    } catch (const YException&) {
      taken = true;  // someone else owns it now
    }
  }
  std::remove(path.c_str());
  return taken;
}

}  // namespace X11Test
