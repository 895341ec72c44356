#include "plugin/YAutomationEchoScope.h"

#include "core/YScopeChain.h"
#include "platform/YPlatformFiber.h"

namespace {
// The running stack's newest scope, in its slot of the stack's values (each
// fiber's own). The library's thread block they live in is made before a
// block runs (YNoWaitScope::PrepareThread).
YAutomationEchoScope* Newest() noexcept {
  return static_cast<YAutomationEchoScope*>(PlatformStackSlot(PlatformStackEchoScopes));
}
void SetNewest(YAutomationEchoScope* scope) noexcept { PlatformStackSlot(PlatformStackEchoScopes) = scope; }
}  // namespace

YAutomationEchoScope::YAutomationEchoScope(const YAudioPluginBase& plugin) noexcept
    : Plugin(&plugin), Previous(Newest()) {
  SetNewest(this);
}

// Wherever it stands in its stack's chain.
YAutomationEchoScope::~YAutomationEchoScope() {
  YAutomationEchoScope* newest = Newest();
  LeaveScopeChain(newest, this, &YAutomationEchoScope::Previous);
  SetNewest(newest);
}

bool YAutomationEchoScope::IsActive(const YAudioPluginBase& plugin) noexcept {
  for (const YAutomationEchoScope* scope = Newest(); scope != nullptr; scope = scope->Previous)
    if (scope->Plugin == &plugin) return true;
  return false;
}
