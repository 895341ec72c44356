// The host parameter list of YAudioPluginBase: building, clearing, names,
// lookups and the name digest.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YStringCompare.h"
#include "core/YStringConvert.h"
#include "core/YWarning.h"
#include "net/YMD5Stream.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPluginBase.h"

namespace {
constexpr uint8_t PanelGroupBit = 0x08;

// The position of the last " - " in the text, or -1.
int32_t FindLastSeparator(const YString& text) {
  for (int32_t i = text.GetLength() - 3; i >= 0; --i) {
    if (text[i] == u' ' && text[i + 1] == u'-' && text[i + 2] == u' ') return i;
  }
  return -1;
}

// The text with every " - " replaced by a single space.
YString SeparatorsToSpaces(const YString& text) {
  YString result;
  const int32_t length = text.GetLength();
  for (int32_t i = 0; i < length; ++i) {
    if (i + 2 < length && text[i] == u' ' && text[i + 1] == u'-' && text[i + 2] == u' ') {
      result.Append(u' ');
      i += 2;
    } else {
      result.Append(text[i]);
    }
  }
  return result;
}

// The 8-bit, zero-terminated form of a name (as the name set keeps it).
YBuffer Narrow(const YString& text) { return GetCharBuffer(text, true); }
const char* Chars(const YBuffer& buffer) { return reinterpret_cast<const char*>(buffer.GetData()); }

bool IsAutomatable(const YParameter& parameter) { return (parameter.GetFlagsA() & YParameter::FlagAutomatable) != 0; }
}  // namespace

// ---- registration ----

void YAudioPluginBase::RegisterHostParameters() {
  RegisterParameterArray(GetParameters(), YString());
  RegisterProviders(ParameterList.Providers2, YString());
  RegisterProviders(ParameterList.Providers1, YString());
  for (YPluginParameterSection* section : ParameterSections) section->RegisterParameters(ParameterList);
}

void YAudioPluginBase::AddParameterSection(YPluginParameterSection* section) {
  if (section != nullptr) ParameterSections.Add(section);
}

void YAudioPluginBase::RemoveParameterSection(const YPluginParameterSection* section) {
  for (int32_t i = ParameterSections.GetCount() - 1; i >= 0; --i) {
    if (ParameterSections[i] == section) ParameterSections.RemoveAt(i);
  }
}

void YAudioPluginBase::RegisterParameterArray(const YArray<YParameter*, 5>& parameters, const YString& prefix) {
  YString section;
  YString page;
  YString group = prefix;
  for (YParameter* parameter : parameters) {
    if (parameter->GetType() == YParameter::TypePanelSwitch) {
      const auto* panel = dynamic_cast<const YPanelSwitchParameter*>(parameter);
      const bool pageBreak = panel != nullptr && (panel->GetPanelOption2() & PanelGroupBit) != 0;
      const bool groupFlag = (parameter->GetFlagsE() & YParameter::FlagGroupStart) != 0;
      if (pageBreak) {
        if (groupFlag) {
          section = YString();
          page = YString();
        }
      } else if (!groupFlag) {
        section = YParameterList::Join(page, parameter->GetDisplayName(false));
      } else {
        section = parameter->GetDisplayName(false);
        page = section;
      }
      group = YParameterList::Join(prefix, section);
    }
    const uint8_t published = parameter->GetFlagsA() & (YParameter::FlagHostHidden | YParameter::FlagHostListed);
    if (published == YParameter::FlagHostListed) ParameterList.AddParameter(parameter, group);
  }
}

void YAudioPluginBase::RegisterProviders(YArray<YParameterProvider*, 4>& providers, const YString& group) {
  for (YParameterProvider* provider : providers) {
    const int32_t before = ParameterList.GetCount();
    provider->RegisterParameters(*this);
    if (group.IsEmpty()) continue;
    for (int32_t i = before; i < ParameterList.GetCount(); ++i) {
      ParameterList.RenameEntry(i, YParameterList::Join(group, ParameterList.GetEntryName(i)));
    }
  }
}

YHostParameter* YAudioPluginBase::PublishParameter(YParameterList& list, YParameter* parameter, const YString& group,
                                                   int32_t key, int32_t automatable, bool keepHigher) {
  if (!(keepHigher && parameter->GetHostOrder() > key)) parameter->SetHostOrder(key);
  if (automatable >= 0) {
    const uint8_t flags = parameter->GetFlagsA();
    parameter->SetFlagsA(automatable != 0 ? uint8_t(flags | YParameter::FlagAutomatable)
                                          : uint8_t(flags & ~YParameter::FlagAutomatable));
  }
  return list.AddParameter(parameter, group);
}

YHostParameter* YAudioPluginBase::AddNestedEntry(const Parameter& nested, const YString& group) {
  const YString name = YString::FromView(YTextView(nested.Name, int32_t(std::strlen(nested.Name))));
  return ParameterList.AddNamedEntry(nested.Parameter, YParameterList::Join(group, name), true);
}

// ---- build and clear ----

void YAudioPluginBase::BuildParameterList(bool withFinalStep) {
  if (!HasListFlag(ListMayBuild) || !ParameterList.IsEmpty()) return;
  GetSettingsContext().ReplacementLog = YString();
  // One lock order: the processing lock (ramps are dropped below) comes
  // before the parameter-list lock.
  YLocker processing(&GetProcessingLock());
  YLocker list(&ParameterList.GetLock());
  if (!ParameterList.IsEmpty()) return;

  RegisterHostParameters();
  ExposeOnlyMultiParameters();
  if (!IsNested()) ParameterList.MoveAutomatableToFront();
  ClearPendingRamps();
  ParameterList.ResetIndexes();

  int32_t hostCount = 0;
  for (int32_t i = 0; i < ParameterList.GetCount(); ++i) {
    Parameter* entry = ParameterList.GetEntry(i);
    YParameter* parameter = entry->Parameter;
    entry->HostIndex = i;
    if (parameter->GetOwner() == this) parameter->SetHostIndex(i);
    parameter->SetFlagsA(uint8_t(parameter->GetFlagsA() | YParameter::FlagHostRegistered));
    uint8_t hears = YHostParameter::HearsEdits | YHostParameter::HearsGestures;
    if (PluginInterface != nullptr) hears |= YHostParameter::HearsHostSyncs;
    if (!entry->IsCopy()) hears |= YHostParameter::HearsValueChanges;
    parameter->LinkHostEntry(*entry, hears);
    if (IsAutomatable(*parameter)) ++hostCount;
  }
  ParameterList.SetHostParameterCount(hostCount);
  // A slot for each index, so that a host value meeting a busy lock waits
  // for the next block instead of being lost.
  PendingHostValues.Reserve(ParameterList.GetCount());
  for (int32_t i = 0; i < ParameterList.GetCount(); ++i) {
    Parameter* entry = ParameterList.GetEntry(i);
    entry->LastSent = entry->Parameter->GetNormalized();
  }
  if (withFinalStep) ResolveLinkTargets();
  for (int32_t i = 0; i < ParameterList.GetCount(); ++i) ParameterList.GetParameter(i)->CommitProcessingValue();
}

void YAudioPluginBase::ClearParameters() {
  YGuard(ClearParametersOperation, [&] {
    YLocker processing(&GetProcessingLock());
    YLocker list(&ParameterList.GetLock());
    ParameterList.SetHostParameterCount(0);
    ClearPendingRamps();
    SimilarityCache.Clear();
    NameResults.Clear();
    ParameterList.Clear();
  });
  // The names go in any case: a failed clear must not leave stale names.
  YGuard(ClearParametersOperation, [&] {
    YLocker list(&ParameterList.GetLock());
    ParameterList.Clear();
  });
}

// ---- names ----

YString YAudioPluginBase::GetHostParameterName(int32_t index, bool full) const {
  const Parameter* entry = ParameterList.GetEntry(index);
  if (entry == nullptr) return YString();
  const YString name = ParameterList.GetEntryName(index);
  const YParameter* parameter = entry->Parameter;
  if (parameter->HasCustomName()) {
    const YString custom = parameter->GetCustomName(full);
    if (!entry->IsCopy() || full) return custom;
    const int32_t d = FindLastSeparator(name);
    if (d < 0) return name;
    YString result = name.Mid(0, d + 3);
    result.Append(custom);
    return SeparatorsToSpaces(result);
  }
  if (full) return name;
  const int32_t d = FindLastSeparator(name);
  if (d < 0) return name;
  YString result = name.Mid(d + 3, name.GetLength() - d - 3);
  result.Append(YTextView(" ("));
  result.Append(name.Mid(0, d));
  result.Append(u')');
  return result;
}

int32_t YAudioPluginBase::FindParameter(const YString& name) {
  if (name.IsEmpty()) return 0;
  auto lookup = [this](const YString& text) {
    const YBuffer narrow = Narrow(text);
    YLocker list(&ParameterList.GetLock());
    return ParameterList.LookupName(Chars(narrow));
  };
  int32_t index = lookup(name);
  if (index >= 0) return index;

  YString translated = name;
  if (TranslateParameterName(translated)) {
    index = lookup(translated);
    if (index >= 0) return index;
  }

  if (QuietNameLookups.load() == 0) {
    // A load tells its missing names once, when it ends; a resolution's rules
    // miss on their way to the name's entry, and only its result counts.
    if (YNameReport* report = GetRunningNameReport()) {
      if (ResolvingNames == 0) {
        NoteMissingName(*report, name);
        ++report->MissedLookups;
      }
    } else {
      YFormat warning = YFormat::FromLiteral(MissingParameterWarning);
      warning << GetModulePath() << name;
      ShowWarningBox(warning.GetText());
    }
  }

  YString banded("Band 1 ");
  banded.Append(name);
  return lookup(banded);
}

namespace {

// The plug-in's host list as the name resolver sees it.
class HostListLookup : public YParameterNameLookup {
 public:
  HostListLookup(YAudioPluginBase& plugin, YParameterList& list) : Plugin(plugin), List(list) {}
  virtual ~HostListLookup() = default;

  int32_t FindParameter(const YString& name) override { return Plugin.FindParameter(name); }
  int32_t LookupParameter(const YString& name) override {
    const YBuffer narrow = Narrow(name);
    YLocker lock(&List.GetLock());
    return List.LookupName(Chars(narrow));
  }
  bool TranslateParameterName(YString& name) override { return Plugin.TranslateParameterName(name); }
  int32_t GetEntryCount() const override { return List.GetCount(); }
  YString GetEntryName(int32_t index) const override { return List.GetEntryName(index); }

 private:
  YAudioPluginBase& Plugin;
  YParameterList& List;
};

}  // namespace

int32_t YAudioPluginBase::ResolveParameterName(const YString& name, YString* resolvedName) {
  HostListLookup lookup(*this, ParameterList);
  // Inside a load (not its provisional pass) each name is resolved once.
  YNameReport* report = QuietNameLookups.load() == 0 ? GetRunningNameReport() : nullptr;
  if (report != nullptr && NameResultsLoad != report->Load) {
    NameResults.Clear();
    NameResultsLoad = report->Load;
  }
  YParameterNameResolver resolver(lookup, GetSettingsContext().ReplacementLog, SimilarityCache,
                                  report != nullptr ? &NameResults : nullptr);
  struct Resolving {
    Resolving() { ++ResolvingNames; }
    ~Resolving() { --ResolvingNames; }
  };
  int32_t index = -1;
  {
    const Resolving resolving;
    index = resolver.ResolveParameterName(name, resolvedName);
  }
  if (index < 0 && report != nullptr && ResolvingNames == 0) NoteMissingName(*report, name);
  return index;
}

// ---- the missing names of a load ----

YAudioPluginBase& YAudioPluginBase::GetNameReportOwner() {
  YAudioPluginBase* owner = this;
  while (owner->Parent != nullptr) owner = owner->Parent;
  return *owner;
}

YAudioPluginBase::YNameReport* YAudioPluginBase::GetRunningNameReport() {
  YAudioPluginBase& owner = GetNameReportOwner();
  if (owner.NameReportThread.load() != std::this_thread::get_id()) return nullptr;
  return owner.NameReport.Depth > 0 ? &owner.NameReport : nullptr;
}

void YAudioPluginBase::NoteMissingName(YNameReport& report, const YString& name) {
  if (report.MissingNames.empty()) {
    report.FirstName = name;
    report.FirstModule = GetModulePath();
  }
  report.MissingNames.insert(ParameterNameKey(name));
}

void YAudioPluginBase::BeginNameReport() {
  YAudioPluginBase& owner = GetNameReportOwner();
  std::thread::id running{};
  // A load on another thread while one runs reports as outside a load.
  if (!owner.NameReportThread.compare_exchange_strong(running, std::this_thread::get_id())) {
    if (running == std::this_thread::get_id()) ++owner.NameReport.Depth;
    return;
  }
  const uint64_t load = owner.NameReport.Load + 1;
  owner.NameReport = YNameReport{};
  owner.NameReport.Depth = 1;
  owner.NameReport.Load = load;
}

void YAudioPluginBase::EndNameReport() {
  YAudioPluginBase& owner = GetNameReportOwner();
  if (owner.NameReportThread.load() != std::this_thread::get_id()) return;
  if (--owner.NameReport.Depth > 0) return;
  const YNameReport report = std::move(owner.NameReport);
  owner.NameReport = YNameReport{};
  owner.NameReport.Load = report.Load;
  owner.NameReportThread.store(std::thread::id());
  owner.ShowNameReport(report);
}

void YAudioPluginBase::ShowNameReport(const YNameReport& report) {
  if (report.MissingNames.empty()) return;
  const int32_t names = int32_t(report.MissingNames.size());
  const int32_t dropped = std::max(CountUnresolvedLinks() + report.MissedLookups, names);
  if (dropped <= 1) {
    YFormat warning = YFormat::FromLiteral(MissingParameterWarning);
    warning << report.FirstModule << report.FirstName;
    ShowWarningBox(warning.GetText());
    return;
  }
  YFormat warning = YFormat::FromLiteral(MissingParametersWarning);
  warning << report.FirstModule << report.FirstName << dropped;
  ShowWarningBox(warning.GetText());
}

YString YAudioPluginBase::GetModulePath() const {
  if (Parent == nullptr) return GetName();
  YString path = Parent->GetModulePath();
  path.Append(YTextView(" - "));
  path.Append(GetName());
  return path;
}

YString YAudioPluginBase::ComputeParameterDigest() const {
  if (IsNested() || PluginInterface == nullptr) return YString();
  YMD5Stream md5;
  const int32_t count = GetHostParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    const YBuffer narrow = GetCharBuffer(GetHostParameterName(i, true), false);
    md5.Write(narrow.GetData(), narrow.GetSize());
  }
  md5.Finish();
  static constexpr char Hex[] = "0123456789ABCDEF";
  YString digest;
  const unsigned char* bytes = md5.GetDigest();
  for (int32_t i = 0; i < YMD5Stream::DigestSize; ++i) {
    digest.Append(char16_t(Hex[bytes[i] >> 4]));
    digest.Append(char16_t(Hex[bytes[i] & 15]));
  }
  return digest;
}

void YAudioPluginBase::RefreshParameterNames(bool force) {
  if (PluginInterface == nullptr) return;
  const YString digest = ComputeParameterDigest();
  if (!force && CompareNoCase(digest, ParameterDigest) == 0) return;
  // Names the adapter could not read now are compared again next time.
  if (PluginInterface->UpdateParameterNames()) ParameterDigest = digest;
}
