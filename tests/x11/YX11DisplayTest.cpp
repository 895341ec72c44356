// The display connection and the error trap: a provoked BadWindow is caught
// and the previous handler is back afterwards; traps nest; the control
// context finds the controls of windows.

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <memory>

#include "X11TestSupport.h"
#include "core/YException.h"
#include "x11/YX11Display.h"

namespace yx11display_test {

int OutsideErrors = 0;
int CountOutsideError(Display*, XErrorEvent*) {
  ++OutsideErrors;
  return 0;
}

// An id no client holds: the server answers BadWindow.
constexpr Window Gone = 0x7ffffff0;

TEST(YX11Display, OpensAndClosesTheDisplay) {
  X11_TEST_NEEDS_DISPLAY();
  for (int round = 0; round < 3; ++round) {
    YX11Display display;
    EXPECT_NE(display.Get(), nullptr);
    EXPECT_GE(display.GetDescriptor(), 0);
    EXPECT_EQ(display.GetRoot(), DefaultRootWindow(display.Get()));
  }
}

TEST(YX11Display, AMissingDisplayRaises) { EXPECT_THROW(YX11Display(":987654"), YException); }

TEST(YX11Display, ABadWindowIsTrappedAndThePreviousHandlerRestored) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  auto* const before = XSetErrorHandler(&CountOutsideError);
  OutsideErrors = 0;
  {
    YX11ErrorTrap trap(display.Get());
    XWindowAttributes attributes;
    XGetWindowAttributes(display.Get(), Gone, &attributes);
    XMapWindow(display.Get(), Gone);  // an asynchronous request: its error comes later
    EXPECT_EQ(trap.End(), BadWindow);
    EXPECT_EQ(trap.End(), BadWindow);  // ending twice changes nothing
  }
  EXPECT_EQ(OutsideErrors, 0);
  // The handler in place is the one from before the trap.
  EXPECT_EQ(XSetErrorHandler(before), &CountOutsideError);

  // A clean trap reports 0; the connection still works.
  YX11ErrorTrap clean(display.Get());
  XWindowAttributes attributes;
  EXPECT_NE(XGetWindowAttributes(display.Get(), display.GetRoot(), &attributes), 0);
  EXPECT_EQ(clean.End(), 0);
}

TEST(YX11Display, TrapsNestAndTheOuterOneKeepsItsOwnError) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  auto* const before = XSetErrorHandler(&CountOutsideError);
  OutsideErrors = 0;
  {
    YX11ErrorTrap outer(display.Get());
    {
      YX11ErrorTrap inner(display.Get());
      XMapWindow(display.Get(), Gone);
      EXPECT_EQ(inner.End(), BadWindow);
    }
    EXPECT_EQ(outer.End(), 0);
  }
  // An error of another connection during a trap goes to that program's
  // handler, not to the trap.
  YX11Display other;
  {
    YX11ErrorTrap trap(display.Get());
    XMapWindow(other.Get(), Gone);
    XSync(other.Get(), False);
    EXPECT_EQ(trap.End(), 0);
  }
  EXPECT_EQ(OutsideErrors, 1);
  XSetErrorHandler(before);
}

// A trap of Xlib's own requests opens without a sync: an error of a request
// made before it is still not its own. A trap ended unanswered counts the
// errors that come later for its owner, whoever reads them, and no handler
// sees them.
TEST(YX11Display, TrapsTellTheirErrorsBySerialAndUnansweredOnesCountLater) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  auto* const before = XSetErrorHandler(&CountOutsideError);
  OutsideErrors = 0;
  XMapWindow(display.Get(), Gone);  // outside any trap: the program's handler's
  {
    YX11ErrorTrap trap(display.Get(), YX11ErrorTrap::XlibOnly);
    EXPECT_EQ(trap.End(), 0);
  }
  EXPECT_EQ(OutsideErrors, 1);

  auto failures = std::make_shared<YX11RequestFailures>();
  {
    YX11ErrorTrap trap(display.Get(), YX11ErrorTrap::XlibOnly);
    XMapWindow(display.Get(), Gone);
    XUnmapWindow(display.Get(), Gone);
    EXPECT_EQ(trap.EndUnanswered(failures), 0);  // not known yet
    EXPECT_EQ(trap.End(), 0);                    // ended already: no sync
  }
  // One run waits, unless the flush's read already brought the answers.
  EXPECT_LE(YX11ErrorTrap::GetUnansweredRuns(display.Get()), 1);
  {
    YX11ErrorTrap later(display.Get());
    XMapWindow(display.Get(), display.GetRoot());
    EXPECT_EQ(later.End(), 0);
  }
  EXPECT_EQ(failures->Count, 2);
  EXPECT_EQ(failures->FirstCode, BadWindow);
  EXPECT_EQ(OutsideErrors, 1);
  EXPECT_EQ(YX11ErrorTrap::GetUnansweredRuns(display.Get()), 0);
  // The previous handler is back.
  EXPECT_EQ(XSetErrorHandler(before), &CountOutsideError);
}

TEST(YX11Display, TheContextFindsTheControlOfAWindow) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  auto* control = reinterpret_cast<YControl*>(uintptr_t(0x1234));
  const Window window = XCreateSimpleWindow(display.Get(), display.GetRoot(), 0, 0, 10, 10, 0, 0, 0);
  EXPECT_EQ(display.FindControl(window), nullptr);
  display.SetControl(window, control);
  EXPECT_EQ(display.FindControl(window), control);
  display.ForgetControl(window);
  EXPECT_EQ(display.FindControl(window), nullptr);
  XDestroyWindow(display.Get(), window);
}

}  // namespace yx11display_test
