#include "plugin/YAutomationEchoScope.h"

#include "core/YScopeChain.h"

namespace {
// The thread's newest scope. Constant-initialised: reading it runs no
// initialiser, and the library's thread block is made before a block runs
// (YNoWaitScope::PrepareThread).
thread_local YAutomationEchoScope* Newest = nullptr;
}  // namespace

YAutomationEchoScope::YAutomationEchoScope(const YAudioPluginBase& plugin) noexcept
    : Plugin(&plugin), Previous(Newest) {
  Newest = this;
}

// Wherever it stands in the chain: the GUI thread's fibers end the scopes of
// a suspended fiber after newer ones.
YAutomationEchoScope::~YAutomationEchoScope() { LeaveScopeChain(Newest, this, &YAutomationEchoScope::Previous); }

bool YAutomationEchoScope::IsActive(const YAudioPluginBase& plugin) noexcept {
  for (const YAutomationEchoScope* scope = Newest; scope != nullptr; scope = scope->Previous)
    if (scope->Plugin == &plugin) return true;
  return false;
}
