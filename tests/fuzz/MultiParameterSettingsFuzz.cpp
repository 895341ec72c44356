// Fuzz entry for the multiparameters' settings: any bytes that load as a
// document are read the way the plug-in reads its "MultiParameters" element,
// in its two passes (every multiparameter's settings, then, once the target
// slots exist, every multiparameter's links), into three multiparameters that
// already have links with bank values. Reading may fail with a YException,
// nothing else. Afterwards every bank count lies within 1..128, every value is
// finite and within its range, and a block applies without an error.
//
// Built into a driver that feeds every file of the seed corpus to the entry
// (the CTest test fuzz_multiparameter_settings_corpus); a clang build of the
// tree also makes the libFuzzer program.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../params/MultiTestOwner.h"
#include "DocumentFuzzSupport.h"
#include "core/YException.h"
#include "core/YNumberText.h"
#include "params/YMultiParameter.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t MultiParameterCount = 3;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

void CheckParameter(const YContinuousParameter& parameter) {
  const YDoubleValue& value = parameter.GetDoubleValue();
  Check(Within(parameter.GetNumber(), value.GetMin(), value.GetMax()));
  Check(Within(parameter.GetProcessingNumber(), value.GetMin(), value.GetMax()));
}

void CheckMultiParameter(YMultiParameter& multi) {
  Check(multi.GetBankCount() >= 1 && multi.GetBankCount() <= YMultiParameter::MaxBankCount);
  Check(multi.BankName.GetCount() == multi.GetBankCount());
  CheckParameter(multi.Value);
  CheckParameter(multi.Speed);
  CheckParameter(multi.SwitchTime);
  const YIntValue& steps = multi.StepCount.GetIntValue();
  Check(steps.GetNumber() >= steps.GetMin() && steps.GetNumber() <= steps.GetMax());
  Check(std::isfinite(multi.XYRatioPower) && std::isfinite(multi.BankValuePower));
  Check(Within(multi.Value.GetDoubleValue().GetDefault(), 0.0, 1.0));
  for (int32_t i = 0; i < multi.GetLinks().GetCount(); ++i) {
    const YMultiParameterLink* link = multi.GetLinkAt(i);
    Check(link != nullptr);
    CheckParameter(link->Value);
    CheckParameter(link->MaxValue);
    CheckParameter(link->Range);
    for (const double bank : link->BankValues) Check(Within(bank, 0.0, 1.0));
  }
}

YString ElementName(int32_t k) {
  YString name("MultiParameter");
  YString number;
  FormatInteger(number, k, 10, 0, u' ');
  name.Append(number.View());
  return name;
}

// One pass over the elements, as the plug-in's settings store runs it: a
// YException ends the pass.
void Pass(MultiTestOwner& owner, YXmlNode& list, bool links) {
  try {
    for (int32_t k = 0; k < MultiParameterCount; ++k) {
      YMultiParameter& multi = *owner.Multis[size_t(k)];
      YXmlNode* element = list.FindSubItem(ElementName(k));
      if (element == nullptr) {
        multi.Reset();
        continue;
      }
      const YSettingsArchive archive(YSettingsArchive::CurrentNaming, *element);
      if (links) {
        multi.SerializeLinks(archive);
      } else {
        multi.Serialize(archive);
      }
    }
  } catch (const YException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YXmlNode document;
  if (!FuzzSupport::LoadFuzzDocument(document, data, size)) return 0;
  YXmlNode* list = document.FindSubItem(YString("MultiParameters"));
  if (list == nullptr) list = &document;

  MultiTestOwner owner(MultiParameterCount);
  for (const auto& multi : owner.Multis) {
    multi->Mode = YMultiParameter::ModeBanks;
    multi->SetBankCount(6);
    for (const char* target : {"Mix", "Depth"}) {
      YMultiParameterLink& link = multi->AddLink();
      link.SetTargetName(YString::FromCString(target));
      link.ResolveTarget();
      link.BankValues[5] = 0.75;
    }
  }
  Pass(owner, *list, false);
  for (const auto& multi : owner.Multis) multi->CreateTargets();
  Pass(owner, *list, true);

  for (const auto& multi : owner.Multis) {
    CheckMultiParameter(*multi);
    try {
      multi->ApplyValue(false, true);
      multi->NeedsProcessing();
      multi->ProcessMeter();
      multi->ProcessBlock(64);
      for (const double x : {0.0, 0.37, 1.0}) {
        const YString text = multi->FormatValueText(x);
        Check(Within(multi->ParseValueText(text), 0.0, 1.0));
      }
    } catch (const YException&) {
      std::abort();
    }
    CheckMultiParameter(*multi);
  }
  return 0;
}
