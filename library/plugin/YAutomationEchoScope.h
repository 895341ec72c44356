#pragma once
// YAutomationEchoScope: for its lifetime, this thread is itself reporting a
// plug-in's values to the host (an edit, the bypass, a queue of edits
// delivered) or running one of the plug-in's settings operations or list
// rebuilds. A host value that reaches the plug-in on this thread meanwhile is
// the host's echo of the plug-in's own report: the adapters ignore it, and
// the plug-in publishes no edit of its own on this thread. Other threads are
// not affected: a point a host's audio thread hands while the UI thread saves
// the state, or a value its UI thread sets while a block's links send
// automation, is applied as always.
//
// A scope is a record on the caller's stack, linked to the newest one of its
// stack (a chain of core/YScopeChain.h), so it allocates nothing, never waits
// and nests freely (the block path sends automation too). The chain belongs
// to the stack, not the thread (platform/YPlatformFiber.h): a fiber of the
// GUI thread suspended inside a scope leaves the code that runs on the
// thread meanwhile outside it, so that the thread's own edits still reach
// the host, and finds its scopes again when it goes on. A scope may end
// while newer ones of its stack stand.
//
//   const YAutomationEchoScope echo(plugin);
//   host->performEdit(id, value);  // the host's setParamNormalized back is ignored
//   ...
//   if (plugin.IsAutomationSuspended()) return;  // an adapter's setter

class YAudioPluginBase;

class YAutomationEchoScope {
 public:
  explicit YAutomationEchoScope(const YAudioPluginBase& plugin) noexcept;
  ~YAutomationEchoScope();
  YAutomationEchoScope(const YAutomationEchoScope&) = delete;
  YAutomationEchoScope& operator=(const YAutomationEchoScope&) = delete;

  // Whether the calling code (its thread, on its stack) is inside a scope
  // for the plug-in.
  static bool IsActive(const YAudioPluginBase& plugin) noexcept;

 private:
  const YAudioPluginBase* Plugin;
  // The scope made before on this stack; a scope ending before newer ones
  // relinks them, also those its owner declared const.
  mutable YAutomationEchoScope* Previous;
};
