#pragma once
// YParameterLink: assigns one target parameter of the plug-in to a modulation
// source. It maps the source's value s (0..1) onto the target's normalised
// value through an optional shape curve, an optional expression (before or
// after the range), one of five range modes with inversion, and a clamp:
//
//   mode 0  centred, shrinking   h + b * min(r/2, h, 1 - h)
//   mode 1  centred, shifting    max(r/2, min(h, 1 - r/2)) + b * r/2
//   mode 2  upward               h + g * min(r, 1 - h)
//   mode 3  downward             h - g * min(r, h)
//   mode 4  Value to MaxValue    h + g * (m - h)
//   other   constant             h
//
// with h = "Value", r = "Range", m = "MaxValue", g = s (1 - s when
// inverted) and b = 2g - 1; the result is limited to 0..1.
//
// The range parameters, mode and flags are read by value application under
// the source's lock; the link's own lock guards the expression.
// YMultiParameterLink adds the bank values of a multiparameter's link.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "params/YLinkExpression.h"
#include "params/YLinkOwner.h"
#include "params/YLinkRangeParameter.h"
#include "params/YLinkShape.h"
#include "params/YTypedParameters.h"

class YLinkArray;
class YLinkOwner;
class YLockable;
class YSettingsArchive;

// Counts, process-wide, every change that can alter which links are enabled
// in a link list: a list's members (YLinkArray's edits) and a link's enabled
// state. A summary of a list taken while the count stood at n holds for as
// long as the count stays at n, so a block path can skip the list's locks on
// its strength. The count only grows, and moves after the change it reports.
class YLinkEdits {
 public:
  static uint64_t GetCount() { return Count.load(std::memory_order_acquire); }
  static void Note() { Count.fetch_add(1, std::memory_order_acq_rel); }

 private:
  // Starts at 1, so that 0 can stand for "never summarised".
  static std::atomic<uint64_t> Count;
};

// A link's on/off switch: reads as a bool; every write is noted in
// YLinkEdits, whoever makes it (loading, target resolution, an editor).
class YLinkSwitch {
 public:
  YLinkSwitch(bool on) noexcept : On(on) {}
  YLinkSwitch(const YLinkSwitch&) = delete;
  YLinkSwitch& operator=(const YLinkSwitch& other) noexcept { return *this = bool(other); }
  YLinkSwitch& operator=(bool on) noexcept {
    On = on;
    YLinkEdits::Note();
    return *this;
  }
  operator bool() const noexcept { return On; }

 private:
  bool On;
};

class YParameterLink {
 public:
  static constexpr int32_t ModeCentredShrinking = 0;
  static constexpr int32_t ModeCentredShifting = 1;
  static constexpr int32_t ModeUpward = 2;
  static constexpr int32_t ModeDownward = 3;
  static constexpr int32_t ModeValueToMaxValue = 4;
  // The target index of a link without a target.
  static constexpr int32_t NoTarget = -1;
  static constexpr char DefaultExpression[] = "x";

  explicit YParameterLink(YLinkOwner* owner);
  YParameterLink(const YParameterLink&) = delete;
  YParameterLink& operator=(const YParameterLink&) = delete;
  virtual ~YParameterLink();

  // ---- owner and target ----
  YLinkOwner* GetOwner() const { return Owner; }
  // Also hands the owner to the range parameters.
  void SetOwner(YLinkOwner* owner);
  // The lock of the source the link belongs to (set by the source).
  void SetSourceLock(YLockable* lock);
  int32_t GetTargetIndex() const { return TargetIndex; }
  void SetTargetIndex(int32_t index) { TargetIndex = index; }
  const YString& GetTargetName() const { return TargetName; }
  void SetTargetName(const YString& name) { TargetName = name; }
  // The parameter at the target index, or null. Inline: the meters read
  // their target through it every block. The owner answers null past its
  // list itself (one call, not two).
  YParameter* GetTargetParameter() const {
    return Owner == nullptr || TargetIndex < 0 ? nullptr : Owner->GetLinkTarget(TargetIndex);
  }
  // With a target name: the owner's resolution of it (-1 when nothing fits),
  // true. Without one: the link is disabled and has no target, false.
  bool ResolveTarget();

  // ---- settings ----
  // Stores or loads the link element (its keys and the "Shape" sub-element).
  void Serialize(const YSettingsArchive& archive);
  // Stores the link element, then "ValueBackup" (written unless -1); loading
  // reads it back, -1 when missing.
  void SerializeWithBackup(const YSettingsArchive& archive);

  // ---- mapping ----
  // The range mapping of the table above, limited to 0..1.
  static double MapRange(double s, int32_t mode, double value, double range, double maxValue, bool invert);
  // map(s) with the ranges of rangeSource (this link or the source's first)
  // and this link's inversion.
  double Map(double s, const YParameterLink& rangeSource) const;
  // The link whose ranges this link uses: the first link of links when
  // UseFirstRange is set and this link is not the first.
  const YParameterLink& GetRangeSource(const YLinkArray& links) const;
  // MapRange's body, inline where a block maps a link.
  [[gnu::always_inline]] static double MapRangeInline(double s, int32_t mode, double h, double r, double m,
                                                      bool invert) {
    const double g = invert ? 1.0 - s : s;
    const double b = 2.0 * g - 1.0;
    double y = h;
    switch (mode) {
      case ModeCentredShrinking:
        y = h + b * std::min({r / 2.0, h, 1.0 - h});
        break;
      case ModeCentredShifting:
        y = std::max(r / 2.0, std::min(h, 1.0 - r / 2.0)) + b * r / 2.0;
        break;
      case ModeUpward:
        y = h + g * std::min(r, 1.0 - h);
        break;
      case ModeDownward:
        y = h - g * std::min(r, h);
        break;
      case ModeValueToMaxValue:
        y = h + g * (m - h);
        break;
      default:
        break;
    }
    return std::clamp(y, 0.0, 1.0);
  }
  // The value pipeline for input s: shape, expression before the range,
  // range mapping, expression after the range, each result limited to 0..1.
  // False, leaving result alone, when the expression lock is busy inside a
  // no-wait scope. The caller holds the source's lock. Inline for a link
  // without shape or expression on its own ranges (most links, and every
  // block maps each of them): its range mapping alone, whose result is
  // limited already.
  [[gnu::always_inline]] bool ComputeValue(double s, const YLinkArray& links, double& result) {
    if (ShapeEnabled || ExpressionEnabled || UseFirstRange) return ComputeShapedValue(s, links, result);
    if (!ExpressionPostProcess) s = std::clamp(s, 0.0, 1.0);
    result = MapRangeInline(s, RangeMode, GetRangeNumber(ValueNumber), GetRangeNumber(RangeNumber),
                            GetRangeNumber(MaxValueNumber), Invert);
    return true;
  }
  // Computes the value and gives it to the target (SetNormalized); on a
  // change the target's processing side follows. True when the target
  // changed. A link without a valid target does nothing.
  bool ApplyValue(double s, const YLinkArray& links);

  // ---- expression ----
  // Compiles the expression text when there is no expression yet or the text
  // changed (ignoring case and accents). Takes the link lock unless the
  // caller holds it.
  void CompileExpression(bool lockHeld);
  // Sets the references' values: mp<n> the multiparameter's value, p<n> the
  // normalised value of the target of link n of links; 0 for what does not
  // exist. The caller holds the link lock.
  void RefreshExpressionVariables(const YLinkArray& links);
  // Adds the multiparameter sourceIndex to (or removes it from) the
  // dependents lists of the multiparameters the expression reads and of the
  // multiparameter the link targets. Takes the link lock.
  void UpdateExpressionVariables(int32_t sourceIndex, bool add);
  YLinkExpression* GetExpression() const { return Expression.get(); }
  YCriticalSection& GetLinkLock() { return LinkLock; }

  // ---- fields ----
  // What a block reads and writes comes first and together (a modulator's
  // writes and a meter's reads, every block): the switches, the range mode,
  // the run state, the last write, the owner, the target and the
  // expression. The range parameters after them are over a kilobyte each,
  // of which a block reads only the numbers; spread among them, its state
  // cost a block three pages a link.
  int32_t RangeMode = ModeValueToMaxValue;
  bool Invert = false;
  bool UseFirstRange = false;
  // Its writes are noted in YLinkEdits (block paths keep summaries of it).
  YLinkSwitch ParameterEnabled{true};
  bool ShapeEnabled = false;
  bool ExpressionEnabled = false;
  bool ExpressionPostProcess = false;
  // Run-time state of value application.
  uint8_t RunFlag = 0;
  double RunValue[2] = {0.0, 0.0};
  // The modulator's block writes (its audio thread, under the source's
  // lock): the parameter last written and the value it was given, and the
  // parameter's position read back when a later block found the same value
  // to write (NaN until then). While the value and that position stay, the
  // write is left out.
  const YParameter* WrittenParameter = nullptr;
  double WrittenValue = std::numeric_limits<double>::quiet_NaN();
  double WrittenPosition = std::numeric_limits<double>::quiet_NaN();
  // The numbers of the three range parameters below ("Value", "MaxValue",
  // "Range"), which the parameters read and write in place: the block's
  // mapping finds them here beside the rest of its state instead of one on
  // each parameter's page. Read them with GetRangeNumber.
  double ValueNumber = 0.0;
  double MaxValueNumber = 1.0;
  double RangeNumber = 1.0;
  // A range number read whole (its parameter may be set on another thread).
  static double GetRangeNumber(const double& number) {
    return std::atomic_ref<double>(const_cast<double&>(number)).load(std::memory_order_relaxed);
  }

 private:
  YLinkOwner* Owner;
  int32_t TargetIndex = NoTarget;
  std::unique_ptr<YLinkExpression> Expression;

 public:
  // The target's value recorded when a modulator is switched on; -1: none.
  double ValueBackup = -1.0;
  YString DisplayName;
  YLinkRangeParameter Value;
  YLinkRangeParameter MaxValue;
  YPercentParameter Range;
  // The shape and its curve, made when first asked for: most links never
  // switch their shape on.
  YLinkShape ShapeCurve;
  // The shape's envelope, made as the line on the first call (not on the
  // audio thread).
  YEnvelope& GetShape() { return ShapeCurve.GetEnvelope(); }
  YString ExpressionText{DefaultExpression};

 private:
  // ComputeValue's whole pipeline, for a link with a shape, an expression
  // or the first link's ranges.
  bool ComputeShapedValue(double s, const YLinkArray& links, double& result);
  // Runs the enabled expression on s when it is valid (the caller checks that
  // one is enabled); false when the lock is busy inside a no-wait scope.
  bool RunExpression(double& s, const YLinkArray& links);

  YString TargetName;
  // Tried by the audio thread: a critical section, whose tried holds are
  // released without a system call.
  YCriticalSection LinkLock;
};

// A link of a multiparameter: one value per bank (all 0.5 at first) and the
// switch between interpolating the banks and stepping through them.
class YMultiParameterLink : public YParameterLink {
 public:
  static constexpr int32_t BankValueCount = 129;

  explicit YMultiParameterLink(YLinkOwner* owner);

  double BankValues[BankValueCount];
  bool Interpolate = true;
};
