#pragma once
// Chains of scopes on a thread's stacks (an event's runs, the controls'
// deletion watches): each scope links to the one made before it, and the
// thread keeps the newest. A scope ends wherever it stands in the chain: the
// GUI thread's fibers (platform/YPlatformFiber.h) end the scopes of a
// suspended fiber after newer ones.
//
//   ~Scope() { LeaveScopeChain(Current, this, &Scope::Previous); }

// Takes the scope out of the chain that starts at newest.
template <class Scope>
void LeaveScopeChain(Scope*& newest, Scope* scope, Scope* Scope::*previous) {
  if (newest == scope) {
    newest = scope->*previous;
    return;
  }
  for (Scope* later = newest; later != nullptr; later = later->*previous) {
    if (later->*previous != scope) continue;
    later->*previous = scope->*previous;
    return;
  }
}
