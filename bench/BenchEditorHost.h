#pragma once
// What the benchmarks of the editor as a host opens it share: the run's data
// folder (a temporary $XDG_DATA_HOME, set before the library first resolves
// its folders, so the user's settings stay out) with the GUI settings file,
// the host's one connection to the X display with a black parent window of
// the host's on it, and the process's CPU time.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace BenchEditorHost {

// The data folder of the run, in place before main, below $TMPDIR (else
// /tmp), and removed at the end of the run. The holder's destructor removes
// it: it runs after the objects made later (the library's, which may still
// write there), and while the path is still there (a handler given to
// atexit inside the path's own initialiser ran after the path was gone and
// removed nothing).
struct DataFolderHolder {
  std::string Path;
  DataFolderHolder() {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") +
                          "/tarnwick-bench-editor-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    Path = made != nullptr ? made : std::filesystem::temp_directory_path().string();
    setenv("XDG_DATA_HOME", Path.c_str(), 1);
    std::filesystem::create_directories(Path + "/Corvane");
  }
  ~DataFolderHolder() {
    std::error_code ignored;
    if (Path.find("/tarnwick-bench-editor-") != std::string::npos) std::filesystem::remove_all(Path, ignored);
  }
};
inline const DataFolderHolder DataFolderOfRun;
inline const std::string& DataFolder = DataFolderOfRun.Path;

// The drawing path the next first editor takes, at 100 %.
inline void WriteGpuSettings(int32_t enable) {
  std::ofstream(DataFolder + "/Corvane/GPU.xml") << "<GPU Enable=\"" << enable << "\" HDPI=\"0\"/>\n";
}

// The process's CPU time (every thread) in seconds.
inline double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The calling thread's CPU time in seconds.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The host's connection to the X display ($DISPLAY), opened once for the
// whole run and kept to its end; null without a display. A connection of
// each run's own was now and then refused on a loaded machine (one
// repetition of three reported "no X display"), and closed a display that
// Mesa's GLX had used in every run: the first opening tries again a few
// times, a little later each time, before it gives up.
inline Display* HostDisplay() {
  static Display* const display = [] {
    if (std::getenv("DISPLAY") == nullptr) return static_cast<Display*>(nullptr);
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (Display* opened = XOpenDisplay(nullptr)) return opened;
      std::this_thread::sleep_for(std::chrono::milliseconds(50 << attempt));
    }
    return static_cast<Display*>(nullptr);
  }();
  return display;
}

// The host's black parent window on its connection.
struct HostWindow {
  Display* X = HostDisplay();
  Window Parent = 0;
  int32_t Width = 0, Height = 0;
  ~HostWindow() {
    if (X != nullptr) Destroy();
  }
  void Create(int32_t width, int32_t height) {
    Width = width;
    Height = height;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(X, DefaultScreen(X));
    Parent = XCreateWindow(X, DefaultRootWindow(X), 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(X, Parent);
    XSync(X, False);
  }
  void Resize(int32_t width, int32_t height) {
    Width = width;
    Height = height;
    XResizeWindow(X, Parent, unsigned(width), unsigned(height));
    XSync(X, False);
  }
  void Destroy() {
    if (Parent == 0) return;
    XDestroyWindow(X, Parent);
    Parent = 0;
    XSync(X, False);
  }
  // The screen shows something other than the parent's black at the point
  // of the parent, in thousandths of its size across and down.
  bool ShowsPictureAt(int32_t across, int32_t down) {
    XImage* image =
        XGetImage(X, DefaultRootWindow(X), Width * across / 1000, Height * down / 1000, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xFFFFFF) != 0;
  }
  // At any of three points of the parent (a quarter, the middle, three
  // quarters across).
  bool ShowsPicture() {
    for (int32_t i = 1; i <= 3; ++i)
      if (ShowsPictureAt(250 * i, 250 * i)) return true;
    return false;
  }
};

}  // namespace BenchEditorHost
