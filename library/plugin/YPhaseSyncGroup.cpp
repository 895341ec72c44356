#include "plugin/YPhaseSyncGroup.h"

#include <cmath>

namespace {

double Fraction(double x) { return x - std::floor(x); }

}  // namespace

void YPhaseSyncGroup::Claim(double& phase, double& increment, int32_t n) {
  const int32_t c = MemberCount;
  bool free = false;
  if (c == LeaderCount) {
    LeaderCount = 0;
    Claimed = false;
    free = true;
  } else {
    free = !Claimed;
  }
  const bool differs = std::fabs(Increment - increment) >= 1e-10;
  if (differs && free) {
    Claimed = true;
    LeaderCount = c;
    Increment = increment;
    Phase = phase;
    Next = Fraction(double(n) * increment + phase);
  } else {
    increment = Increment;
    if (c > 0) {
      phase = Phase;
    } else {
      Phase = phase;
      Next = Fraction(double(n) * increment + phase);
    }
  }
  MemberCount = c + 1;
}
