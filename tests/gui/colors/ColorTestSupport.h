#pragma once
// Helpers of the colour tests: a counter of an event's calls with their
// senders, a style for controls with caption commands, and the change events that are waiting in the global queue run.

#include <vector>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"

namespace ColorTest {

class Counter : public YEventReceiver {
 public:
  explicit Counter(YEvent<YEventArgs>& event) { event.AddHandler(this, &Counter::Seen); }
  void Seen(YEventArgs* args) { Senders.push_back(args != nullptr ? args->Sender : nullptr); }
  int32_t Count() const { return int32_t(Senders.size()); }
  std::vector<void*> Senders;
};

// The frame style of the GUI tests, with caption bars that need no work
// (editors show their commands in one).
class CaptionStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override {}
  void ReleaseCaptionBar(YControl* /*control*/) override {}
};

inline void RunQueue() { YEventQueue::GetGlobal().ExecuteAll(); }

}  // namespace ColorTest
