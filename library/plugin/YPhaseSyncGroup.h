#pragma once
// YPhaseSyncGroup: one of the four phase-sync groups of a plug-in's settings
// context. Modulators of a group run at one speed and phase: the first
// member processed in a block leads, later members take its increment and
// phase. The plug-in core restarts every group once per sub-block, then the
// modulators claim their groups in processing order.
//
//   group.Restart();                      // plug-in core, each sub-block
//   group.Claim(phase, increment, n);     // each member modulator
//
// Threads: audio thread only, inside the plug-in's processing lock.

#include <cstdint>

struct YPhaseSyncGroup {
  static constexpr int32_t Count = 4;

  // A new block: the group is unclaimed when fewer members than at its last
  // claim were processed, the phase takes the next block's, the increment
  // and the member count restart. Inline: the owner of the context restarts
  // all four groups every sub-block.
  void Restart() {
    if (MemberCount < LeaderCount) Claimed = false;
    Phase = Next;
    Increment = 0.0;
    MemberCount = 0;
  }
  // A member's turn for a block of n samples. The leader keeps its phase and
  // increment and sets the group's; a follower takes the group's increment,
  // and its phase unless it is the first member of the block (then the group
  // takes the member's phase).
  void Claim(double& phase, double& increment, int32_t n);

  bool Claimed = false;
  int32_t MemberCount = 0;
  int32_t LeaderCount = 0;
  double Phase = 0.0;
  double Next = 0.0;
  double Increment = 0.0;
};
