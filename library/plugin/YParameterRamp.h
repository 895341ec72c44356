#pragma once
// YParameterRamp: the pending automation points of one parameter within the
// current and the following blocks. Points are {position in samples from the
// start of the current sub-block (negative once passed), normalised value},
// ordered by position; point 0 is where the ramp comes from. The block path
// splits a block at the points and sets the parameter's processing value at
// each sub-block start from the record (a staircase whose steps are the
// sub-blocks).
//
// Records live in two intrusive lists of the plug-in base, the active one and
// the free one; a record is allocated once and then recycled, so steady
// automation allocates nothing.

#include <cstdint>

struct YParameterRamp {
  static constexpr int32_t PointCapacity = 64;
  // The position that stands for "the end of the next block".
  static constexpr int32_t EndOfBlock = 2147483647;

  // Packed: twelve bytes instead of sixteen (the padding after the
  // position), so the reserved records of a plug-in take a quarter less.
  struct [[gnu::packed]] Point {
    int32_t Position = 0;
    double Value = 0.0;
  };
  static_assert(sizeof(Point) == 12);

  YParameterRamp* Previous = nullptr;
  YParameterRamp* Next = nullptr;
  int32_t Index = 0;  // host list index of the parameter
  Point Points[PointCapacity];
  uint8_t Count = 0;   // 2 to 64 while active
  uint8_t Smooth = 0;  // the parameter's smooth-ramp flag when the record was made

  // The value at the current position: point 0's value until its position
  // is reached, then the straight line from point 0 towards point 1, limited
  // to 0..1.
  double GetCurrentValue() const {
    const Point& p0 = Points[0];
    const Point& p1 = Points[1];
    if (p0.Position > 0) return p0.Value;
    const int64_t d = int64_t(p1.Position) - p0.Position;
    if (d <= 0) return Clamp(p1.Value);
    const int64_t m = d < -int64_t(p0.Position) ? d : -int64_t(p0.Position);
    return Clamp(p0.Value + double(m) * (p1.Value - p0.Value) / double(d));
  }
  // Where the record next changes the value: point 0 while it lies ahead,
  // else point 1.
  int32_t GetNextPosition() const { return Points[0].Position > 0 ? Points[0].Position : Points[1].Position; }

 private:
  static double Clamp(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }
};

// A doubly linked list of ramp records {head, tail, count}; it does not own
// its records (the plug-in base frees them).
struct YParameterRampList {
  YParameterRamp* Head = nullptr;
  YParameterRamp* Tail = nullptr;
  int32_t Count = 0;

  bool IsEmpty() const { return Head == nullptr; }

  void PushFront(YParameterRamp* ramp) {
    ramp->Previous = nullptr;
    ramp->Next = Head;
    if (Head != nullptr) {
      Head->Previous = ramp;
    } else {
      Tail = ramp;
    }
    Head = ramp;
    ++Count;
  }
  void PushBack(YParameterRamp* ramp) {
    ramp->Next = nullptr;
    ramp->Previous = Tail;
    if (Tail != nullptr) {
      Tail->Next = ramp;
    } else {
      Head = ramp;
    }
    Tail = ramp;
    ++Count;
  }
  void Remove(YParameterRamp* ramp) {
    if (ramp->Previous != nullptr) {
      ramp->Previous->Next = ramp->Next;
    } else {
      Head = ramp->Next;
    }
    if (ramp->Next != nullptr) {
      ramp->Next->Previous = ramp->Previous;
    } else {
      Tail = ramp->Previous;
    }
    ramp->Previous = nullptr;
    ramp->Next = nullptr;
    --Count;
  }
  YParameterRamp* PopFront() {
    YParameterRamp* ramp = Head;
    if (ramp != nullptr) Remove(ramp);
    return ramp;
  }
};
