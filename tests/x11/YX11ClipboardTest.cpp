// The CLIPBOARD selection under Xvfb, checked against xclip in both
// directions: non-ASCII text, CR LF, a 200 KB text that goes by INCR, the "$"
// form of a settings tree (which base64 and zlib outside decode to YBX), no
// owner, a paste above the size limit, and the text handed to a clipboard
// manager when the window system ends.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "X11TestSupport.h"
#include "XclipOffer.h"
#include "core/YException.h"
#include "x11/YX11Clipboard.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "system/YFileStream.h"
#include "system/YXmlNode.h"
#include "windows/YClipboard.h"
#include "windows/YWindows.h"

namespace yx11clipboard_test {

using X11Test::Tool;

// A clipboard manager of the test's own, on a connection and thread of its
// own: it owns CLIPBOARD_MANAGER and answers SAVE_TARGETS by fetching the
// text from the clipboard's owner (each target alone, or both in one
// MULTIPLE request), taking the clipboard and serving the text from then on.
// One that never answers shows that the hand-over is bounded. Given a
// window of the clipboard's connection, it first sends that window
// NotifiedMessages client messages, numbered from 1: events of another
// window that arrive while the hand-over waits.
class TestClipboardManager {
 public:
  enum class Fetch { EachTarget, Multiple, NeverAnswer };
  static constexpr long NotifiedMessages = 3;

  explicit TestClipboardManager(Fetch fetch, Window notified = None) : fetch(fetch), notified(notified) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    multiple = XInternAtom(display, "MULTIPLE", False);
    atomPair = XInternAtom(display, "ATOM_PAIR", False);
    utf8Property = XInternAtom(display, "MANAGER_UTF8", False);
    latin1Property = XInternAtom(display, "MANAGER_LATIN1", False);
    pairsProperty = XInternAtom(display, "MANAGER_PAIRS", False);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    XSync(display, False);
    thread = std::thread([this] { Run(); });
  }
  ~TestClipboardManager() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (display != nullptr) XCloseDisplay(display);
  }
  bool Ready() const { return display != nullptr; }
  bool WasAsked() const { return asked; }
  // Waits for the manager's thread to have seen the request (it may run
  // late on a loaded machine); false after a minute without it.
  bool AwaitAsked() const {
    for (int waited = 0; waited < 60000 && !asked; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return asked;
  }
  // What the manager keeps: the UTF-8 and the Latin-1 form.
  std::pair<std::string, std::string> Saved() {
    std::lock_guard<std::mutex> hold(lock);
    return {savedUtf8, savedLatin1};
  }

 private:
  // The next event, waiting at most a second (false when none came or the
  // test ends).
  bool Next(XEvent& event) {
    for (int waited = 0; waited < 1000 && !stop; waited += 20) {
      if (XPending(display) > 0) {
        XNextEvent(display, &event);
        return true;
      }
      pollfd source{ConnectionNumber(display), POLLIN, 0};
      poll(&source, 1, 20);
    }
    return false;
  }
  std::string Read(Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string bytes;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
      if (format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    return bytes;
  }
  void FetchFromOwner() {
    std::string utf8Text, latin1Text;
    if (fetch == Fetch::Multiple) {
      const Atom pairs[] = {utf8, utf8Property, XA_STRING, latin1Property};
      XChangeProperty(display, window, pairsProperty, atomPair, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(pairs), 4);
      XConvertSelection(display, clipboard, multiple, pairsProperty, window, CurrentTime);
      XEvent reply;
      while (Next(reply))
        if (reply.type == SelectionNotify) break;
      utf8Text = Read(utf8Property);
      latin1Text = Read(latin1Property);
    } else {
      for (const auto& [target, property, text] :
           {std::tuple{utf8, utf8Property, &utf8Text}, std::tuple{Atom(XA_STRING), latin1Property, &latin1Text}}) {
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XEvent reply;
        while (Next(reply))
          if (reply.type == SelectionNotify) break;
        *text = Read(property);
      }
    }
    std::lock_guard<std::mutex> hold(lock);
    savedUtf8 = utf8Text;
    savedLatin1 = latin1Text;
  }
  void Answer(const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = property;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
  }
  void NotifyOtherWindow() {
    if (notified == None) return;
    for (long number = 1; number <= NotifiedMessages; ++number) {
      XEvent message{};
      message.xclient.type = ClientMessage;
      message.xclient.window = notified;
      message.xclient.message_type = manager;
      message.xclient.format = 32;
      message.xclient.data.l[0] = number;
      XSendEvent(display, notified, False, NoEventMask, &message);
    }
    XSync(display, False);
  }
  void Run() {
    XEvent event;
    while (!stop) {
      if (!Next(event) || event.type != SelectionRequest) continue;
      const XSelectionRequestEvent request = event.xselectionrequest;
      if (request.selection == manager && request.target == saveTargets) {
        asked = true;
        if (fetch == Fetch::NeverAnswer) continue;
        NotifyOtherWindow();
        FetchFromOwner();
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        Answer(request, request.property);
      } else if (request.selection == clipboard && request.target == utf8) {
        const std::string text = Saved().first;
        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        Answer(request, request.property);
      } else {
        Answer(request, None);
      }
    }
  }

  Fetch fetch;
  Window notified;
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = None, manager = None, saveTargets = None, utf8 = None, multiple = None, atomPair = None;
  Atom utf8Property = None, latin1Property = None, pairsProperty = None;
  std::atomic<bool> stop{false};
  std::atomic<bool> asked{false};
  std::mutex lock;
  std::string savedUtf8, savedLatin1;
  std::thread thread;
};

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

// The hand-over's time limit set for a scope, the library's own after it.
struct HandOverLimitScope {
  explicit HandOverLimitScope(int32_t milliseconds) { YX11Clipboard::SetHandOverLimit(milliseconds); }
  ~HandOverLimitScope() { YX11Clipboard::SetHandOverLimit(YX11Clipboard::HandOverMilliseconds); }
  HandOverLimitScope(const HandOverLimitScope&) = delete;
  HandOverLimitScope& operator=(const HandOverLimitScope&) = delete;
};

class X11ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    StartWindowSystem();
  }
  // A window system of its own for the tests' clipboard (again after the
  // last one went).
  void StartWindowSystem() {
    System = std::make_unique<YX11WindowSystem>(Loop);
    System->Initialize();
    YWindows::SetWindowSystem(System.get());
  }
  void TearDown() override {
    YWindows::SetWindowSystem(nullptr);
    System.reset();
  }
  // Runs the shell command while the loop serves our selection.
  std::string WhileServing(const std::string& command) {
    return X11Test::RunWhile(command, [this] { Loop.RunOnce(20); });
  }
  void OfferWithXclip(const std::string& bytes) {
    ASSERT_TRUE(X11Test::OfferWithXclip(Loop, bytes)) << "xclip did not take the clipboard";
  }
  YX11EventLoop Loop;
  std::unique_ptr<YX11WindowSystem> System;
};

TEST_F(X11ClipboardTest, CopiedTextReadByXclip) {
  X11_TEST_NEEDS_DISPLAY();
  struct Case {
    const char* Name;
    std::u16string Text;
    std::string Bytes;
  };
  const Case cases[] = {
      {"non-ASCII", u"Gr\u00fc\u00dfe \u2192 \U0001F600",
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x86\x92 \xf0\x9f\x98\x80"},
      {"CR LF", u"one\r\ntwo", "one\r\ntwo"},
      {"INCR", std::u16string(200 * 1024, u'x') + u"end", std::string(200 * 1024, 'x') + "end"},
  };
  for (const Case& c : cases) {
    ClipboardSetText(Wide(c.Text));
    EXPECT_EQ(WhileServing("xclip -selection clipboard -o -t UTF8_STRING"), c.Bytes) << c.Name;
  }
  // STRING is Latin-1; TARGETS names the three forms.
  ClipboardSetText(Wide(u"\u00e9t\u00e9 \u2192"));
  EXPECT_EQ(WhileServing("xclip -selection clipboard -o -t STRING"), "\xe9t\xe9 ?");
  const std::string targets = WhileServing("xclip -selection clipboard -o -t TARGETS");
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING"})
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
}

TEST_F(X11ClipboardTest, TextOfferedByXclipPasted) {
  X11_TEST_NEEDS_DISPLAY();
  struct Case {
    const char* Name;
    std::string Bytes;
    std::u16string Text;
  };
  const Case cases[] = {
      {"non-ASCII", "\xc3\xa4\xe2\x82\xac \xf0\x9f\x98\x80", u"\u00e4\u20ac \U0001F600"},
      {"CR LF gives two LF", "one\r\ntwo", u"one\n\ntwo"},
      {"INCR", std::string(200 * 1024, 'y') + "end", std::u16string(200 * 1024, u'y') + u"end"},
  };
  for (const Case& c : cases) {
    OfferWithXclip(c.Bytes);
    EXPECT_TRUE(YString::Equals(ClipboardGetText(), Wide(c.Text))) << c.Name;
  }
}

TEST_F(X11ClipboardTest, CompactSettingsDecodeOutsideToCompressedYbx) {
  X11_TEST_NEEDS_DISPLAY();
  YXmlNode tree(YString("pluginsettings"));
  tree.AddSubItem(YString("band")).SetValue(YVariant(Wide(u"\u00fcber")));
  ClipboardCopyXml(tree, true);
  // "$", then base64 with "-" for "/", of a zlib stream of YBX.
  const std::string magic = WhileServing(
      "xclip -selection clipboard -o | cut -c2- | tr '-' '/' | base64 -d | "
      "python3 -c 'import sys, zlib; sys.stdout.write(zlib.decompress(sys.stdin.buffer.read())[:4].hex())'");
  EXPECT_EQ(magic, "00594258");
  YXmlNode pasted;
  ClipboardPasteXml(pasted);
  EXPECT_EQ(pasted.CompareTree(tree), 0);
}

TEST_F(X11ClipboardTest, NoOwnerAndOversizedPastesGiveNoData) {
  X11_TEST_NEEDS_DISPLAY();
  auto messageOfPaste = [] {
    try {
      ClipboardGetText();
    } catch (const YException& e) {
      return GetSystemPath(e.GetMessage());
    }
    return std::string("no error");
  };
  // Ours, then given up: no owner at all.
  ClipboardSetText(YString("x"));
  System.reset();
  StartWindowSystem();
  EXPECT_EQ(messageOfPaste(), "No data present in clipboard. The clipboard has no owner.");
  OfferWithXclip(std::string(size_t(YClipboard::MaxPasteBytes) + 1, 'z'));
  EXPECT_EQ(messageOfPaste(), "No data present in clipboard. The text is larger than 16 MB.");
}

// Text copied in the editor stays on the clipboard after the plug-in goes
// when a clipboard manager runs: it is handed over (in either way a manager
// fetches it) and pasted from the manager. A manager that never answers
// holds the unload up only for the hand-over's time limit.
TEST_F(X11ClipboardTest, CopiedTextOutlivesTheWindowSystemThroughAClipboardManager) {
  X11_TEST_NEEDS_DISPLAY();
  // The manager takes CLIPBOARD_MANAGER: only on the tests' own server, never
  // from a desktop's running manager.
  if (std::getenv("TARNWICK_XVFB_STATE") == nullptr) GTEST_SKIP() << "needs the tests' own X server";
  // A manager of the test's own answers when the machine lets it: the limit
  // is the library's to keep, not this test's verdict.
  const HandOverLimitScope limit(60 * 1000);
  using Fetch = TestClipboardManager::Fetch;
  const std::u16string text = u"Caf\u00e9 \u2192 preset";
  const std::string utf8 = "Caf\xc3\xa9 \xe2\x86\x92 preset", latin1 = "Caf\xe9 ? preset";
  for (Fetch fetch : {Fetch::EachTarget, Fetch::Multiple}) {
    SCOPED_TRACE(fetch == Fetch::Multiple ? "MULTIPLE" : "each target");
    TestClipboardManager manager(fetch);
    ASSERT_TRUE(manager.Ready());
    ClipboardSetText(Wide(text));
    System.reset();
    EXPECT_TRUE(manager.WasAsked());
    EXPECT_EQ(manager.Saved(), std::make_pair(utf8, latin1));
    StartWindowSystem();
    EXPECT_TRUE(YString::Equals(ClipboardGetText(), Wide(text)));
  }
  TestClipboardManager silent(Fetch::NeverAnswer);
  ASSERT_TRUE(silent.Ready());
  // Back to a short limit before the window system that meets the silent
  // manager is made: its end waits that long and no longer.
  YX11Clipboard::SetHandOverLimit(200);
  StartWindowSystem();
  ClipboardSetText(Wide(text));
  System.reset();
  EXPECT_TRUE(silent.AwaitAsked());
  StartWindowSystem();
  EXPECT_THROW(ClipboardGetText(), YException);
}

// The hand-over at the window system's end waits for the manager; the
// events of the connection's other windows that arrive meanwhile are not
// the clipboard's: they are kept on the connection's queue, in their order,
// for their windows.
TEST_F(X11ClipboardTest, TheHandOverKeepsOtherWindowsEventsForThem) {
  X11_TEST_NEEDS_DISPLAY();
  if (std::getenv("TARNWICK_XVFB_STATE") == nullptr) GTEST_SKIP() << "needs the tests' own X server";
  const HandOverLimitScope limit(60 * 1000);
  struct Connection {
    Display* X = XOpenDisplay(nullptr);
    ~Connection() {
      if (X != nullptr) XCloseDisplay(X);
    }
  } connection;
  ASSERT_NE(connection.X, nullptr);
  Display* display = connection.X;
  const Window root = DefaultRootWindow(display);
  const Window other = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Window own = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XSync(display, False);
  TestClipboardManager manager(TestClipboardManager::Fetch::EachTarget, other);
  ASSERT_TRUE(manager.Ready());
  int32_t handedOn = 0;
  auto clipboard = std::make_unique<YX11Clipboard>(display, own, [&](XEvent&) { ++handedOn; });
  clipboard->SetText(YString("kept"));
  clipboard.reset();
  EXPECT_TRUE(manager.WasAsked());
  EXPECT_EQ(manager.Saved().first, "kept");
  EXPECT_EQ(handedOn, 0) << "a handler ran inside the clipboard's end";
  std::vector<long> numbers;
  XEvent event;
  while (XCheckTypedWindowEvent(display, other, ClientMessage, &event)) numbers.push_back(event.xclient.data.l[0]);
  EXPECT_EQ(numbers, (std::vector<long>{1, 2, 3}));
  XDestroyWindow(display, other);
  XSync(display, False);
}

}  // namespace yx11clipboard_test
