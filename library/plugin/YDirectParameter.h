#pragma once
// YDirectParameter: one modulatable parameter of a module as a block of the
// direct path reads it. The module's PrepareDirect fills the record once per
// block (Prepare): where the block starts (the previous block's value, which
// is the parameter's ramp start) and ends (its processing number), whether it
// moves, and whether its modulation moves it. The direct stages of the plug-in
// core then read the parameter sample by sample (PerSample: a modulated
// parameter that is not static) or once for the block. Finish, at the end of
// the block, makes the block's end the next block's start.
//
// Audio thread (Bind at set-up): nothing here allocates or waits.

class YContinuousParameter;
class YParameterModulation;

struct YDirectParameter {
  // Set-up, after the parameter's modulation was enabled (or not): the
  // parameter the record reads.
  void Bind(YContinuousParameter& parameter);
  // Start of a block: the block's start and target and its flags.
  void Prepare();
  // End of a block: the target becomes the next block's start.
  void Finish();
  // The parameter has a modulation and is not static: it is rendered per
  // sample (YContinuousParameter::RenderBlock), else read once
  // (YContinuousParameter::GetModulatedValue).
  bool PerSample() const { return Modulation != nullptr && !Static; }

  YContinuousParameter* Parameter = nullptr;
  // The parameter's modulation, or null without one.
  YParameterModulation* Modulation = nullptr;
  double Start = 0.0;
  double Target = 0.0;
  // Start and target differ by 1e-10 or more.
  bool Changed = false;
  // The modulation is enabled and has a source in use or analog drift.
  bool Modulated = false;
  // Nothing the modulation reads moves (or it is disabled or missing).
  bool SourcesIdle = true;
  // Not changed and the sources idle: one value serves the whole block.
  bool Static = true;
};
