#include "plugin/YAutomationEchoScope.h"

namespace {
// The thread's innermost scope. Constant-initialised: reading it runs no
// initialiser, and the library's thread block is made before a block runs
// (YNoWaitScope::PrepareThread).
thread_local const YAutomationEchoScope* Innermost = nullptr;
}  // namespace

YAutomationEchoScope::YAutomationEchoScope(const YAudioPluginBase& plugin) noexcept
    : Plugin(&plugin), Outer(Innermost) {
  Innermost = this;
}

YAutomationEchoScope::~YAutomationEchoScope() { Innermost = Outer; }

bool YAutomationEchoScope::IsActive(const YAudioPluginBase& plugin) noexcept {
  for (const YAutomationEchoScope* scope = Innermost; scope != nullptr; scope = scope->Outer)
    if (scope->Plugin == &plugin) return true;
  return false;
}
