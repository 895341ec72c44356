// Files dropped by XDND: the "text/uri-list" parsing, and under Xvfb a drop
// from a small XDND source of our own (there is none from elsewhere in the
// archive) onto a window of the window system.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "X11TestSupport.h"
#include "X11TestWindow.h"
#include "platform/YPlatformUtf8.h"
#include "x11/YX11Display.h"
#include "x11/YX11DropTarget.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"

namespace yx11droptarget_test {

std::string Utf8(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units.push_back(text[i]);
  return PlatformToUtf8(units.data(), int32_t(units.size()));
}

std::string Joined(const std::vector<YString>& files) {
  std::string out;
  for (const YString& file : files) out += (out.empty() ? "" : "|") + Utf8(file);
  return out;
}

TEST(UriList, LocalFilesPercentDecoded) {
  struct Case {
    const char* List;
    const char* Files;
  };
  const Case cases[] = {
      {"file:///tmp/a.wav\r\nfile:///tmp/b%20c.wav\r\n", "/tmp/a.wav|/tmp/b c.wav"},
      {"file://localhost/home/x/%C3%BCber.txt",
       "/home/x/\xc3\xbc"
       "ber.txt"},
      {"# comment\r\nhttp://example.org/a\r\nfile://elsewhere/a\r\nfile:/tmp/short\n", "/tmp/short"},
      {"file:///tmp/100%25%2", "/tmp/100%%2"},
      {"file:///tmp/zero%00byte", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(ParseUriList(c.List)), c.Files) << c.List;
}

// The source side of XDND, on a connection of its own.
class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    System = std::make_unique<YX11WindowSystem>(Loop);
    System->Initialize();
    Display* x = System->GetDisplay().Get();
    Target = X11Test::CreateTestWindow(x, 100, 80, 200, 150);
    System->GetDropTarget().EnableDrops(Target);
    System->SetDropHandler([this](Window window, const std::vector<YString>& files, int32_t px, int32_t py) {
      Dropped = Joined(files);
      At = std::to_string(px) + "," + std::to_string(py);
      return window == Target;
    });
    Source = std::make_unique<YX11Display>();
    Display* s = Source->Get();
    SourceWindow = XCreateSimpleWindow(s, DefaultRootWindow(s), 0, 0, 1, 1, 0, 0, 0);
    XSync(x, False);
  }
  void TearDown() override { System.reset(); }

  Atom A(const char* name) { return XInternAtom(Source->Get(), name, False); }
  void Send(const char* type, long l1, long l2, long l3, long l4) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = Target;
    message.xclient.message_type = A(type);
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(SourceWindow);
    message.xclient.data.l[1] = l1;
    message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3;
    message.xclient.data.l[4] = l4;
    XSendEvent(Source->Get(), Target, False, NoEventMask, &message);
    XFlush(Source->Get());
  }
  // Pumps both sides until the source receives a client message of the type;
  // serves the selection meanwhile. Its data.l[1], or -1 on timeout.
  long Await(const char* type) {
    Display* s = Source->Get();
    const auto end = std::chrono::steady_clock::now() + X11Test::StateWaitLimit;
    while (std::chrono::steady_clock::now() < end) {
      Loop.RunOnce(10);
      while (XPending(s) > 0) {
        XEvent event;
        XNextEvent(s, &event);
        if (event.type == SelectionRequest) Serve(event.xselectionrequest);
        if (event.type == ClientMessage && event.xclient.message_type == A(type)) return event.xclient.data.l[1];
      }
    }
    return -1;
  }
  void Serve(const XSelectionRequestEvent& request) {
    XChangeProperty(Source->Get(), request.requestor, request.property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(List.data()), int(List.size()));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = request.property;
    reply.xselection.time = request.time;
    XSendEvent(Source->Get(), request.requestor, False, NoEventMask, &reply);
    XFlush(Source->Get());
  }
  // A whole drag: enter with the types, a position 20, 30 inside, the drop.
  long Drag(Atom offered) {
    XSetSelectionOwner(Source->Get(), A("XdndSelection"), SourceWindow, CurrentTime);
    Send("XdndEnter", long(YX11DropTarget::Version) << 24, long(offered), 0, 0);
    Send("XdndPosition", 0, long(120 << 16 | 110), CurrentTime, long(A("XdndActionCopy")));
    const long accepted = Await("XdndStatus");
    EXPECT_EQ(accepted, offered == A("text/uri-list") ? 1 : 0);
    Send("XdndDrop", 0, CurrentTime, 0, 0);
    return Await("XdndFinished");
  }

  YX11EventLoop Loop;
  std::unique_ptr<YX11WindowSystem> System;
  std::unique_ptr<YX11Display> Source;
  Window Target = 0;
  Window SourceWindow = 0;
  std::string List;
  std::string Dropped;
  std::string At;
};

TEST_F(DropTest, FilesFromOurOwnSource) {
  X11_TEST_NEEDS_DISPLAY();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(Source->Get(), Target, A("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                     &data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
  XFree(data);
  List = "file:///tmp/one.wav\r\nfile:///tmp/two%20%C3%A9.wav\r\n";
  EXPECT_EQ(Drag(A("text/uri-list")), 1);
  EXPECT_EQ(Dropped, "/tmp/one.wav|/tmp/two \xc3\xa9.wav");
  EXPECT_EQ(At, "20,30");
  // Text only: refused, nothing dropped.
  Dropped.clear();
  EXPECT_EQ(Drag(A("UTF8_STRING")), 0);
  EXPECT_EQ(Dropped, "");
}

}  // namespace yx11droptarget_test
