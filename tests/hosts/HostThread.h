#pragma once
// Runs one call on a thread of its own, as a host runs its controller, state
// and audio calls on threads of their own: a thread that never ran a block
// may wait for the plug-in's locks, one that ran a block never does.
//
//   OnHostThread([&] { host.SetParameter(0, 0.5f); });

#include <thread>
#include <utility>

template <class Call>
void OnHostThread(Call&& call) {
  std::thread thread(std::forward<Call>(call));
  thread.join();
}
