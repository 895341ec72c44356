#pragma once
// YBoundParameterModel: what a model object (a shape or envelope generator, a
// sequencer) offers to the parameters bound to its fields. The bound
// parameters mark it edited and, where its tables must be rebuilt, rebuild
// needed; they post its change event for the editor, commit its edited
// settings block into the active one and ask it to rebuild its harmonic
// table. The generators derive from it and fill in the two operations.
//
// Notifications are coalesced: at most one change event is pending per model
// until the GUI tick runs it. Bound parameters and their model are written by
// whichever thread changes the parameter; the flags are single bytes that the
// model's processing reads and clears.

#include <atomic>
#include <cstdint>

#include "core/YEventKinds.h"
#include "core/YString.h"

class YBoundParameterModel : public YEventReceiver {
 public:
  YBoundParameterModel() noexcept = default;
  ~YBoundParameterModel() override;

  // Copies the edited settings block into the active block.
  virtual void CommitParameters() {}
  // Rebuilds the harmonic table from the harmonic fields.
  virtual void RenderHarmonics() {}
  // The name of shape `index` (0 to 15) of a shape generator; empty here.
  virtual YString GetShapeName(int32_t index) const;
  // The morph text of a position 0..15 between two of the 16 shapes with their
  // shares: "75% Sine, 25% Triangle".
  YString FormatShapeMorph(double position) const;

  // Marks the model edited (and rebuild needed as given) and posts its change
  // event once for the GUI tick.
  void NotifyModel(bool rebuild);
  // The owner-event handler of the envelope sections: commits the pending
  // settings block and marks the model for a rebuild.
  void CopyPendingGeneratorSettings(YEventArgs* args);

  uint8_t EditedChanged = 0;
  // Set by whichever thread changes a bound parameter, taken (exchanged to 0)
  // by the owner's block or tick that rebuilds.
  std::atomic<uint8_t> RebuildNeeded{0};
  // Posted (argument Sender: the model) when bound parameters changed it; the
  // section initialisers also relay every change of a bound parameter here.
  YPlainEvent ChangeEvent;
};
