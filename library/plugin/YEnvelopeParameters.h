#pragma once
// YEnvelopeParameters: the control points of one envelope as automatable
// parameters, four per point (X, Y, curvature, smoothness) for the first 32
// points. Each parameter is a YEnvelopePointParameter that keeps only the set
// and its index (point = index / 4, component = index % 4) and asks the set for
// everything.
//
// The point records stay the only truth. Writes from the editor or the host
// (SetValue) go into the records and post the envelope's deferred change for
// the GUI tick; realtime writes (automation, modulation, a sent change) go
// into the envelope's cached points and advance its stamp, so the compiled
// curve rebuilds from the cache without touching the point list.
//
// The parameters exist while the envelope is assignable or the global "ACM"
// option is on; with HostListing, those of the first HostListedPoints points
// are published to the host (automatable), the others only linkable. The
// envelope must outlive the set.
//
//   set.HostOrderBase = 61;
//   set.HostListing = YAudioPlugin::IsACMOn();
//   set.Attach(&plugin, &envelope, YString("Custom shape"), true);
//   // the plug-in's next list build registers "Custom shape - Point 1 X" ...

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YEventKinds.h"
#include "core/YString.h"
#include "params/YBoundParameterModel.h"
#include "params/YModelParameters.h"
#include "plugin/YParameterList.h"

class YAudioPluginBase;
class YEnvelope;
struct YEnvelopePoint;

// The forwarding parameter of one point component.
class YEnvelopePointParameter : public YDelegatedParameter {};

class YEnvelopeParameters : public YEventReceiver, public YKeyedValueOwner, public YPluginParameterSection {
 public:
  static constexpr int32_t ComponentCount = 4;
  static constexpr int32_t ComponentX = 0;
  static constexpr int32_t ComponentY = 1;
  static constexpr int32_t ComponentCurvature = 2;
  static constexpr int32_t ComponentSmoothness = 3;
  // Neighbours keep at least this distance from a written X.
  static constexpr double NeighbourGap = 1e-10;

  YEnvelopeParameters() noexcept = default;
  ~YEnvelopeParameters() override;
  YEnvelopeParameters(const YEnvelopeParameters&) = delete;
  YEnvelopeParameters& operator=(const YEnvelopeParameters&) = delete;

  // Binds the set to the envelope, listens to its changes and creates the
  // parameters (RebuildParameters). Call once, after HostOrderBase and
  // HostListing are set. The plug-in answers which parameters are linked;
  // with addToPluginList it also keeps the set among its parameter sections
  // and registers it whenever it builds its list (the set leaves that list
  // when it is destroyed).
  void Attach(YAudioPluginBase* plugin, YEnvelope* envelope, YString name, bool addToPluginList);
  // Creates the parameters when the envelope is assignable or "ACM" is on and
  // there are none yet (true); otherwise deletes them (true when there were).
  bool RebuildParameters();
  // Appends parameters up to count, or deletes those beyond it with shrink.
  void SetParameterCount(int32_t count, bool shrink);
  // Whether the plug-in links any point parameter (false for an envelope that
  // is not assignable).
  bool AnyParameterLinked(const YAudioPluginBase& plugin) const;
  // Marks the envelope's points attached and lists every parameter under the
  // set's name ("Custom - Point 3 Y").
  void RegisterParameters(YParameterList& list) override;
  // The envelope's OnChange handler: the changed point (-1 all) sends the
  // changes of its parameters, which carries the edit into the cached points.
  void OnEnvelopeChanged(YValueEventArgs* args);

  int32_t GetParameterCount() const { return Parameters.GetCount(); }
  YEnvelopePointParameter& GetParameter(int32_t index) { return *Parameters[index]; }
  const YString& GetName() const { return Name; }
  void SetName(const YString& name) { Name = name; }

  // ---- the keyed values of the point parameters ----
  int32_t GetParameterType(int64_t) const override { return 1; }
  void SetRealtimeValue(int64_t index, double x) override;
  bool SetValue(int64_t index, double x) override;
  double GetRealtimeValue(int64_t index) const override;
  double GetValue(int64_t index) const override;
  void RefreshCachedPoints(int64_t index) override;
  void RememberValue(int64_t) override {}
  YString GetParameterName(int64_t index) const override;
  YString GetValueText(int64_t index) const override;
  YString ValueToText(int64_t index, double x) const override;
  double TextToValue(int64_t index, YTextView text) const override;

  int32_t HostOrderBase = 0;
  bool HostListing = false;
  int32_t MaximumPoints = 32;
  int32_t HostListedPoints = 5;

 protected:
  bool IsValidIndex(int64_t index) const {
    return !Parameters.IsEmpty() && index >= 0 && index < int64_t(ComponentCount) * MaximumPoints;
  }

 private:
  // Writes component index % 4 of point p (a record or a cached point) from
  // the position x, unless the point's flags forbid it.
  void ApplyValue(YEnvelopePoint& point, int32_t p, int32_t index, double x) const;
  double NormalizedOf(const YEnvelopePoint& point, int32_t index) const;

  YAudioPluginBase* Plugin = nullptr;
  // Set while the set is one of Plugin's parameter sections.
  bool InPluginList = false;
  YEnvelope* Envelope = nullptr;
  YArray<std::unique_ptr<YEnvelopePointParameter>, 1> Parameters;
  YString Name;
};

// The point parameters of a shape generator's envelopes: realtime writes also
// mark the generator changed and post its change event.
class YShapeEnvelopeParameters : public YEnvelopeParameters {
 public:
  void SetRealtimeValue(int64_t index, double x) override;

  YBoundParameterModel* Generator = nullptr;
};
