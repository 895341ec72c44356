#pragma once
// YMultiParameter: the macro parameter. One host-automatable value in 0..1
// ("Value") drives any number of plug-in parameters through its links. Five
// modes:
//   "Normal"  continuous, slewed at "Speed" (seconds for a full 0-to-1 sweep)
//             and stepped to "Step count" positions;
//   "Switch"  on/off, moving between the two over "Switch time" seconds;
//   "Trigger" a pulse up to 1 and back over "Switch time"; with Randomizer
//             every rising edge gives each link a fresh random input;
//   "Banks"   each link holds one value per bank and the position blends
//             them, or with XYPad4Banks this multiparameter (X) and the next
//             one (Y) blend them on an XY pad;
//   "Meter"   runs backwards: the value follows the first link's target.
//
// Threads and locks. ApplyValue runs on the audio thread (per-block
// processing, committed host changes) and on other threads (editor, loading,
// presets). Lock order: the plug-in's processing lock, then this source's
// lock, then a link's expression lock; the dependents lock only after the
// first two are released. A call that comes back on the same thread (a link
// aimed at this multiparameter's own "Value") does nothing; a call that finds
// another thread applying, or, on a path that must not wait (YNoWaitScope),
// finds a lock busy, does not wait either: it marks the value as pending, and
// the next block applies the then current target (NeedsProcessing answers
// true until it has). A multiparameter with no enabled link (a host-facing
// value that only a modulator moves) takes neither lock: the source's note of
// its links (PeekEnabledLinks) holds until a link list or switch changes.
//
// Per block (audio thread, nothing allocated, nothing waited for):
// NeedsProcessing once, then per sub-block ProcessMeter and ProcessBlock.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "core/YStringArray.h"
#include "params/YModulationSource.h"
#include "params/YMultiParameterOwner.h"
#include "params/YMultiParameterValue.h"
#include "params/YParameterLink.h"
#include "params/YReentryGuard.h"
#include "params/YTypedParameters.h"
#include "params/YValueExpressionFormatter.h"

class YControl;
class YEditDialog;
class YKeywordTableBase;
class YSelectionValue;
class YSettingsArchive;
class YXmlNode;

// round(x (n - 1)) / (n - 1) with halves to even when n is 3 or more; x
// otherwise.
double QuantiseToSteps(double x, int32_t n);

class YMultiParameter : public YModulationSource {
 public:
  // ---- modes ----
  static constexpr int32_t ModeNormal = 0;
  static constexpr int32_t ModeSwitch = 1;
  static constexpr int32_t ModeTrigger = 2;
  static constexpr int32_t ModeBanks = 3;
  static constexpr int32_t ModeMeter = 4;
  // Below this a value counts as at its target (and a time as none).
  static constexpr double ValueTolerance = 1e-10;
  // ---- value modes (how the value reads as text) ----
  static constexpr int32_t ValueModePercents = 0;
  static constexpr int32_t ValueModeSignedPercents = 1;
  static constexpr int32_t ValueModeByFirstParameter = 2;
  static constexpr int32_t ValueModeBankName = 3;
  static constexpr int32_t ValueModeBankNamesWithPercents = 4;
  static constexpr int32_t ValueModeBankNameInterpolated = 5;
  static constexpr int32_t ValueModeBankNameInterpolatedLog = 6;
  static constexpr int32_t ValueModeBankNumber = 7;
  static constexpr int32_t ValueModeBankNumberAndName = 8;
  static constexpr int32_t ValueModeExpression = 9;
  // ---- editor modes read here ----
  static constexpr int32_t EditorModeFirstSelector = 9;  // "Check-boxes"
  static constexpr int32_t EditorModeLastSelector = 15;  // "Selector (big)"
  static constexpr int32_t EditorModeTitleEnable = 17;   // "Title enable button"
  static constexpr int32_t EditorModeMeterDownHorizontal = 25;
  static constexpr int32_t EditorModeMeterDown = 27;
  static constexpr int32_t EditorModeOrder = 31;
  static constexpr int32_t EditorModeOrderBig = 32;

  // Bank values are 129 per link; the bank count stays within 1..128.
  static constexpr int32_t MaxBankCount = YMultiParameterLink::BankValueCount - 1;
  static constexpr int32_t DefaultBankCount = 4;
  static constexpr uint32_t DefaultColor = 0x808080;

  // ---- ordering keys of the host list ----
  static constexpr int32_t EnabledKey = 100500;
  static constexpr int32_t SpeedKey = 80501;
  static constexpr int32_t StepCountKey = 100400;
  static constexpr int32_t LaterSlotKey = 71;
  static constexpr char HostGroup[] = "MultiParameters";
  static constexpr char IndexNamePrefix[] = "Param ";

  // The keyword tables of the names stored for the enumerations.
  static const YKeywordTableBase& GetModeTable();
  static const YKeywordTableBase& GetValueModeTable();
  static const YKeywordTableBase& GetEditorModeTable();
  static const YKeywordTableBase& GetPanelTypeTable();

  // Constructs the multiparameter for its plug-in, resets it and connects
  // its parameters' handlers.
  YMultiParameter(YMultiParameterOwner* owner, int32_t index);
  ~YMultiParameter() override;

  YMultiParameterOwner* GetMultiParameterOwner() const { return PluginOwner; }
  int32_t GetIndex() const { return Index; }
  // A new index moves the multiparameter's mark for the activity scan: the
  // next pass asks every one.
  void SetIndex(int32_t index) {
    Index = index;
    if (PluginOwner != nullptr) PluginOwner->MarkAllForScan();
  }
  // Marks the multiparameter for the plug-in's activity scan (any thread,
  // no lock): its next pass asks NeedsProcessing again. Called after a write
  // that can give a multiparameter at rest work in blocks.
  void MarkForScan() {
    if (PluginOwner != nullptr) PluginOwner->MarkForScan(Index);
  }

  // ---- source operations ----
  // Deletes the links and returns every member to its state after
  // construction (Mode "Normal", "Value" 0.5, 4 banks, grey colours).
  void Reset() override;
  // The source's target slots; new slots apply the value when they change.
  bool CreateTargets() override;
  // The source's attachment, then flags 0x01 and 0x02 of "Value" (byte C)
  // from the targets of the enabled links.
  void AttachLinks() override;
  // Appends a new link (with bank values) and returns it.
  YMultiParameterLink& AddLink();
  // The link at a position as a multiparameter link, or null.
  YMultiParameterLink* GetLinkAt(int32_t position) const;

  // ---- names and registration ----
  // Names "Value" (identifier and display name) "Param " and index + 1.
  void SetIndexName();
  // Publishes "Value", "Enabled", "Visible" and, when the plug-in publishes
  // details, the first target slot, "Switch time", "Speed", "Step count" and
  // the other slots, under "MultiParameters - Param <n>".
  void RegisterParameters();
  // The host group: "MultiParameters - " and the name of "Value".
  YString GetHostGroup() const;
  // Group without the tab name up to the first "#".
  YString GetGroupName() const;
  // The help text: Info, the help part in the order modes, a named
  // description for "#key"; a text that is not markup is escaped for it,
  // its line feeds becoming "<p>".
  YString GetHelpText() const;
  // False in Switch and Trigger mode and for a selector of banks.
  bool IsContinuous() const;

  // ---- value ----
  // Propagates the value to the links; true when it ran. Not notify: the
  // "Value" parameter's change is not sent; force: jump over a slew.
  bool ApplyValue(bool notify, bool force);
  // current value = target value, no transition, switch position from the
  // target; increments and step count recomputed. Does not apply.
  void RefreshValue();
  // What set-up calls: RefreshValue.
  void UpdateStepCount() { RefreshValue(); }
  // A random value (small: the target plus or minus 0.1), applied at once.
  // Only when GUIRandomizable is set.
  void Randomize(bool small);
  // Once per block: starts switch transitions; true while the multiparameter
  // has work for ProcessBlock. Inline for the modes that follow their target.
  // The plug-in asks the multiparameters it found with work in its last pass
  // and those marked since (MarkForScan): one that answered false is asked
  // again only once a write marks it.
  bool NeedsProcessing() {
    if (Mode == ModeMeter) return false;
    const bool pending = ApplyPending.load(std::memory_order_acquire);
    if (Mode == ModeSwitch || Mode == ModeTrigger) return NeedsSwitchProcessing(pending);
    // The target as Value's processing number, read from the head.
    return std::fabs(CurrentValue - TargetNumber) >= ValueTolerance || pending;
  }
  // Per sub-block: slew and switch transitions over sampleCount samples.
  void ProcessBlock(int32_t sampleCount);
  // Per sub-block, Meter mode: the value follows the first enabled link's
  // target through the inverse of its range. A value that would not move
  // is left as it is (no write, no changed flag, no post) once its last
  // update was posted.
  void ProcessMeter();
  // Whether the multiparameter needs the block path at all (links and a
  // mode that moves on its own); read by the plug-in's activity update.
  bool IsActiveInBlocks() const;
  // The number of positions "Value" offers the host (0 continuous).
  int32_t GetStepCount() const;
  // The step count used for value application (0 when the continuous mode
  // removes stepping). Inline: every application asks. The plug-in's mode is
  // asked only where it matters (a query, no effects).
  int32_t GetEffectiveStepCount() const {
    if (GUIAllowSteppedContinous && PluginOwner != nullptr && PluginOwner->IsContinuousMultiParameterMode()) return 0;
    return StepCount.GetIntValue().GetNumber();
  }

  // ---- banks ----
  int32_t GetBankCount() const { return BankCount; }
  // Limited to 1..128; the name arrays follow.
  void SetBankCount(int32_t count);
  // 4 banks, names cleared, not cyclic.
  void ResetBanks();
  void ResizeBankNames();
  // The bank value of a link: banks lower and lower + 1 blended by fraction,
  // or bank nearest, with BankValuePower and the shape applied.
  double GetBankValue(const YMultiParameterLink& link, int32_t lower, double fraction, int32_t nearest);
  // The bank value at position x.
  double GetBankValueAt(const YMultiParameterLink& link, double x);
  // x in Banks mode; otherwise the first link's value for x (shape and range,
  // no expression), limited to 0..1.
  double MapFirstLink(double x);

  // ---- value texts (YMultiParameterText.cpp) ----
  // The text of position x by ValueMode ("Off" where MinIsOff, MaxIsOff or
  // OriginIsOff say so). A call that finds another one running (nested, or
  // on another thread) answers the percent text.
  YString FormatValueText(double x);
  // The position (0..1) of a typed text by ValueMode; 0 when a parse of this
  // multiparameter is already running.
  double ParseValueText(YTextView text);
  // BankName[index modulo BankCount]; empty past the names.
  const YString& GetBankName(int64_t index) const;

  // ---- settings (YMultiParameterSettings.cpp) ----
  // The multiparameter's element: its keys in both directions; defaults are
  // not written, enumerations are stored by name, a missing key loads its
  // default.
  void Serialize(const YSettingsArchive& archive);
  // The links are the source's "Parameter" sub-elements
  // (YModulationSource::SerializeLinks); a loaded list refreshes the value.
  std::unique_ptr<YParameterLink> CreateLink() override;
  void SerializeLink(const YSettingsArchive& archive, YParameterLink& link) override;
  // One link: its element, then in Banks and Meter mode "Interpolate",
  // "ExtRes" and the bank values as the element's binary value (BankCount
  // little-endian doubles; 4-byte floats without "ExtRes"). A block shorter
  // than BankCount raises "Value doesn't have correct format."; a longer one
  // is cut; values that are not finite load as 0.5, the rest limited to
  // 0..1.
  void SerializeLink(const YSettingsArchive& archive, YMultiParameterLink& link);
  // The value in a preset (preset) or snapshot as the attribute named
  // index + 1 in decimal, when Storable or StorableInPresets allows it.
  void StorePresetValue(YXmlNode& node, bool preset) const;
  // Loads it back (nothing while the lock flag is on); values, when given,
  // receives it at the multiparameter's index. Applies the value unless
  // this is a randomizing trigger.
  void LoadPresetValue(const YXmlNode& node, bool preset, double* values);
  // Whether the plug-in writes this multiparameter's element: a spacer, a
  // meter, a name, dependents or an enabled link.
  bool IsActive() const;

  // ---- editor binding (YMultiParameterControls.cpp) ----
  // Enables, shows or hides every bound control: enabled when "Enabled" is
  // on (and "GUIAdvanced" only with the advanced controls) and the
  // title-enable multiparameter, if any, stands at 0.5 or above; hidden when
  // "Visible" is off, a "GUIAdvanced" one without the advanced controls, or
  // with HideOnBypass while the plug-in is bypassed. A selector's value
  // takes the current item. The owner hears of a visibility change.
  void UpdateControls();
  // Forgets the editor: the control list (the controls are the editor's),
  // the selector's value (its selector owns it) and item list, the
  // title-enable link.
  void ClearControls();
  // The selector's item became the value (index / steps, in the range),
  // applied, and the change of "Value" sent.
  void OnSelectorChanged(YEventArgs* args);
  // The press of a Switch or Trigger button: a trigger goes to 1, anything
  // else toggles at 0.5. A randomizing trigger without switch time pulses
  // at once (one undo step, under the owner's locks); a Switch or Trigger
  // ramps; then every multiparameter's controls are updated.
  void OnButtonPressed(YEventArgs* args);
  // The selector item the value stands on: banks rint((n - 1) x value)
  // modulo n (rint(n x value) with CyclicMode), else rint((items - 1) x the
  // stepped position).
  int32_t GetSelectorIndex(int32_t itemCount) const;
  // The value-entry helper panel for the unit of the value's text: "ms"
  // note lengths, "kHz" (or "Hz" from 20 up) the note frequencies.
  void AddValuePanels(YEditDialog* dialog);

  // ---- what every block reads, first and together ----
  // The plug-in's activity scan asks every multiparameter every block
  // (NeedsProcessing), the meters' pass every meter: their mode, the value
  // the links were last driven with, the value's two numbers and the
  // pending flag lie here, on the object's first page, where a block spread
  // over its ten kilobytes took in three pages a multiparameter.
  int32_t Mode = ModeNormal;
  // The value the links were last driven with (trails the target in a slew).
  double CurrentValue = 0.5;
  // The numbers of "Value" (its own and its processing number, the target),
  // which the parameter reads and writes in place.
  double ValueNumber = 0.5;
  double TargetNumber = 0.5;

 private:
  std::atomic<bool> ApplyPending{false};
  // Meter mode: whether the value's last update reached the GUI tick (a
  // post the event lock refused is made again by the next block).
  bool MeterPosted = false;

 public:
  // The controls shown for this multiparameter (the editor owns them).
  YArray<YControl*, 4> Controls;
  // A selector's value: made by the editor, owned by the selector control
  // built on it first; only referred to here.
  YSelectionValue* SelectionValue = nullptr;
  // The selector's items, owned here until ClearControls.
  std::unique_ptr<YParameterLinkObject> SelectorItems;
  // The multiparameter whose "Title enable button" enables these controls.
  YMultiParameter* TitleEnableLink = nullptr;
  // The other axis's "Value" of an XY pad showing this multiparameter.
  YParameter* XYPartner = nullptr;
  // Set by a control with "hideonbypass": hidden while bypassed.
  bool HideOnBypass = false;
  // The state a lock switch edits; LockFlag of the multiparameters it locks
  // points here.
  int8_t LockByte = 0;

  // ---- dependents (multiparameters whose expressions read this one) ----
  void AddDependent(int32_t index);
  void RemoveDependent(int32_t index);
  void RemoveDependentAt(int32_t position);
  void ClearDependents();
  int32_t GetDependentCount() const;
  int32_t GetDependent(int32_t position) const;

  // Whether a value application could not run and waits for the next block.
  bool IsApplyPending() const { return ApplyPending.load(std::memory_order_acquire); }

  // ---- settings ----
  YString Name;
  YString Group;
  YString Info;
  uint32_t GUIColor = DefaultColor;
  uint32_t GUIGroupColor = DefaultColor;
  int32_t GUIEditorMode = 0;
  int32_t GUIPanelType = 0;
  bool GUISameRow = false;
  bool GUISeparateCollapse = false;
  bool GUICollapsed = false;
  bool GUIResizable = true;
  bool GUIResizableY = false;
  bool GUIShowName = true;
  bool GUIAllowSteppedContinous = false;
  bool GUIFineControl = false;
  bool GUIAdvanced = false;
  bool GUIRandomizable = true;
  bool MachineLearningEnable = true;
  bool GUIFuncDisabled = false;
  bool Storable = true;
  bool StorableInPresets = true;
  bool ControlsMPs = false;
  bool GenerateDoc = true;
  int32_t GUISelectedTab = 0;
  // The on/off state of an editor lock element naming this multiparameter,
  // or null; while it is set, presets leave the value alone.
  const uint8_t* LockFlag = nullptr;

  YSwitchParameter Enabled;
  YSwitchParameter Visible;
  YMultiParameterValueParameter Value{this, &ValueNumber, &TargetNumber};
  YDoubleParameter Speed{YValueStore::Own<double>(0.0), 0.0, 10.0};
  YDoubleParameter SwitchTime{YValueStore::Own<double>(0.0), 0.0, 60.0};
  YIntParameter StepCount{YValueStore::Own<int32_t>(1), 1, 1000};

  int32_t ValueMode = ValueModePercents;
  bool MinIsOff = false;
  bool MaxIsOff = false;
  bool OriginIsOff = false;
  YString VMExpression;
  YString VMExpressionToValue;

  bool Randomizer = false;
  bool ActLikeRandomizer = false;
  bool XYPad4Banks = false;
  double XYRatioPower = 3.0;
  double BankValuePower = 1.0;

  // Switch and trigger state.
  bool TransitionRunning = false;
  double SwitchPosition = 0.0;
  double Direction = 0.0;
  double PreviousSwitchPosition = 0.0;

  bool CyclicMode = false;
  YStringArray BankName;
  YStringArray BankNameCheck;

 private:
  // Drives the links with input l under the processing and source locks;
  // false, driving nothing, when a path that must not wait found one busy.
  bool DriveLinksLocked(double l);
  void DriveLinks(double l);
  void DriveBanks(double l);
  void DriveXYPad(YMultiParameter& successor);
  void DrivePipeline(double l);
  // The multiparameter offset places after this one, or null.
  YMultiParameter* GetNeighbour(int32_t offset) const {
    return PluginOwner != nullptr ? PluginOwner->GetMultiParameter(Index + offset) : nullptr;
  }
  // This is the Y axis of the XY pad of the multiparameter before it. Inline:
  // every application asks, and almost never finds a pad.
  YMultiParameter* GetXYPartner() const {
    if (Index < 1) return nullptr;
    YMultiParameter* previous = GetNeighbour(-1);
    if (previous == nullptr || previous->Mode != ModeBanks || previous->BankCount < 3 || !previous->XYPad4Banks)
      return nullptr;
    return previous->GetNeighbour(1) == this ? previous : nullptr;
  }
  // NeedsProcessing for a switch or a trigger: starts the transition a
  // changed target asks for.
  bool NeedsSwitchProcessing(bool pending);
  // The application could not run: the next block applies the target.
  void MarkApplyPending();
  void ApplyDependents();
  void NoteDependentsListed();
  void RecomputeIncrements();
  // The value's notification: a modulator tells its target of every
  // block's value, and a multiparameter that drives nothing would run the
  // whole application (its claim of the thread among it) only to post its
  // update; HasNothingToApply says when the post is all it does.
  void OnValueChanged(YEventArgs* args);
  bool HasNothingToApply() const;
  void OnActivityChanged(YEventArgs* args);
  void OnTargetSlotChanged(YEventArgs* args);
  void ConnectTargetSlots();

  // Settings.
  void OnLinksLoaded() override { UpdateStepCount(); }
  void SerializeEditorMode(const YSettingsArchive& archive);
  void SerializeBanks(const YSettingsArchive& archive);
  bool IsStoredIn(bool preset) const;

  // Value texts.
  YString FormatExpressionText(double x);
  YString FormatFirstTargetText(double x);
  YString FormatBankText(double x, bool stepped);
  YString FormatInterpolatedBankText(double x, bool stepped);
  double ParsePosition(YTextView text);
  double FirstTargetNormalized(YTextView text) const;
  bool ParseFirstTargetBanks(YTextView text, double& position);
  int32_t FindBankByName(YTextView text) const;
  bool ParseInterpolatedBanks(YTextView text, double& position) const;
  double ParseFirstTargetBisection(YTextView text);

  YMultiParameterOwner* PluginOwner;
  int32_t Index;
  int32_t BankCount = DefaultBankCount;

  // The thread applying the value now (the default id while none is):
  // another call on it is a re-entry, a call on another thread meets a busy
  // application.
  std::atomic<std::thread::id> ApplyThread{};

  YValueExpressionFormatter ExpressionFormatter;
  std::atomic<bool> FormatBusy{false};
  std::atomic<bool> ParseBusy{false};

  YCriticalSection DependentsLock;
  YArray<int32_t, 4> Dependents;
  // Set while the list holds a dependent or is being changed (written under
  // DependentsLock): the block path's ApplyDependents takes the lock only then.
  std::atomic<bool> DependentsListed{false};
};
