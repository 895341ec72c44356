#pragma once
// YSpectralDynamics: the spectral dynamics module ("SpectralDynamics",
// "SpectralDyn", "SpectDyn"): a compressor, expander and gate that works on
// 1024 logarithmically spaced frequency columns between 20 Hz and 20 kHz,
// each column with its own level detector, all of them sharing one set of
// detector settings and one transfer curve.
//
// The audio runs through an FFT block processor (YSpectralFrameProcessor).
// Every frame the detection spectrum (or the side-chain's, or a combination
// of both) is reduced to the columns, weighted, run through the column
// detectors and turned into per-column gains, which are spread back onto the
// FFT bins and multiply the main input's spectrum.
//
// Like every module it is a complete plug-in object: its factories make it
// by type name, InitializeParameters registers its parameters in panel
// order, and the plug-in core stores them as "#" and the identifier. The
// "Ex" type names make the same object without the module flag: it then
// initialises and stores itself like a whole plug-in.
//
// Threads: set-up, the update hook and the frames run under the module's
// processing lock; the set-up sizes every list the frames use, so a frame
// allocates nothing. ConfigureAnalysis also runs from parameter handlers on
// other threads and takes the processing lock itself.
//
// The display (YSpectralDynamicsDisplay.cpp) is two graph editors of the
// module's editor: the analyser display (the spectrum curves, the drawn
// curves and the transfer graphs, zoom "ZoomAnalyzer") and the custom shape's
// editor (the custom shape and the threshold markers, zoom "Zoom"). The items
// and the meter painters are made when the editor side first asks for them
// (GetDisplayItems, an attach); the editor side attaches them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YLogFrequencyMapper.h"
#include "dsp/YSideChainDynamicsDetector.h"
#include "dsp/YSmoothingKernel.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"
#include "graphics/YGraphRange.h"
#include "gui/controls/YBarMeter.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "modules/YSpectralDynamicsGraphs.h"
#include "modules/YSpectralDynamicsScales.h"
#include "modules/YSpectralFrameProcessor.h"
#include "params/YRatioParameter.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YEnvelopeParameters.h"

// A decaying output peak of a meter: level, then 1 - c and c of its decay.
struct YMeterSmoother {
  double Level = 0.0;
  double InputWeight = 1.0 - 0.9961013694701175;
  double Decay = 0.9961013694701175;
};

class YSpectralDynamics : public YAudioPlugin {
 public:
  static constexpr char ClassName[] = "YSpectralDynamics";
  static constexpr char CategoryName[] = "Dynamics";
  // The registry's main names of the two forms of the type.
  static constexpr char TypeName[] = "SpectralDyn";
  static constexpr char ExTypeName[] = "SpectralDynEx";
  // The creation names of the reduced editions: the first reduces the
  // spectrum, detector and gate panels too, both reduce processor 2.
  static constexpr char ReducedEditionName[] = "Wendlebury";
  static constexpr char ReducedDynamicsName[] = "Scarrowden";

  static constexpr int32_t ColumnCount = 1024;
  // Macro parameters of the "Ex" form.
  static constexpr int32_t MacroParameterCount = 64;
  static constexpr int32_t SpectrumBufferCount = 7;
  static constexpr int32_t ChannelBufferCount = 4;
  // The value of a spectrum column that holds no level yet.
  static constexpr float EmptyLevel = -200.0f;
  // The frequency axis of the shapes: log10 of 20 Hz and of 20 kHz.
  static constexpr double LogMinFrequency = 1.3010299956639813;
  static constexpr double LogMaxFrequency = 4.301029995663981;
  static constexpr double MinFrequency = 20.0;
  static constexpr double MaxFrequency = 20000.0;
  // ln of the level ratio of 1 dB per octave over one column step:
  // about ln(10)/20 x log2(1000) / 1024.
  static constexpr double SlopePerColumn = 0.0011204639902226592;
  // Unset last values of the followed parameters.
  static constexpr double UnsetValue = 1.7e308;
  // 20 / ln(10) and ln(10) / 20: decibels of a natural logarithm and back.
  static constexpr double DecibelsPerNeper = 8.685889638065037;
  static constexpr double NepersPerDecibel = 0.11512925464970228;

  // The items of "DetectorInput": what the detectors hear.
  enum : int32_t {
    DetectorInput = 0,           // the detection input
    DetectorSideChain = 1,       // the side-chain
    DetectorSum = 2,             // detection + side-chain columns
    DetectorInputMinus = 3,      // side-chain columns minus detection columns, at least 0
    DetectorSideChainMinus = 4,  // detection columns minus side-chain columns, at least 0
    DetectorMultiply = 5,
    DetectorMaximum = 6,
    DetectorMinimum = 7,
    DetectorInputCount = 8,
  };
  // The sources of AnalyseFrame.
  enum : int32_t { SourceDetection = 0, SourceSideChain = 1 };
  // Items of "quality": FFT sizes 512 x 2^q at 48 kHz.
  static constexpr int32_t QualityCount = 7;
  static constexpr int32_t ShapeModeCount = 3;
  static constexpr int32_t ReleaseModeCount = 6;

  // The registry's factories: the module form (module flag set) and the "Ex"
  // form (module flag clear).
  static std::unique_ptr<YAudioPlugin> Create(const YPluginCreationInfo& creation);
  static std::unique_ptr<YAudioPlugin> CreateEx(const YPluginCreationInfo& creation);

  explicit YSpectralDynamics(const YPluginCreationInfo& creation);
  ~YSpectralDynamics() override;

  // ---- parameters (YSpectralDynamicsParameters.cpp) ----
  // The "Spectrum" panel, then the dynamics panels, the shapes' ranges and
  // the reduced-edition marks.
  void InitializeParameters() override;
  // The "General parameters", "Dynamic detection", "Gate", "Processor 1" and
  // "Processor 2" panels; detector options, side-chain and custom shape back
  // to their defaults.
  void InitializeDynamicsParameters();
  // Its stages: the detector options and the custom shape back to their
  // defaults, then each panel with its parameters, then the parameters the
  // reduced editions leave out.
  void ResetDetectorOptionsAndCustomShape();
  void InitGeneralPanel();
  void InitDetectorPanel();
  void InitGatePanel();
  void InitProcessorPanels();
  void MarkReducedEditionParameters();
  // The custom transfer shape back to the identity line (output = input),
  // under the processing lock; its points are labelled by
  // FormatCustomShapePoint.
  void ResetCustomShape();

  // ---- shapes, detector set-up and dynamics settings
  // (YSpectralDynamicsShapes.cpp) ----
  // Rebuilds the per-column equaliser gains E, detector weights W and
  // threshold gains T (SpectrumBuffers 6, 4, 5) from the equaliser and
  // threshold shapes and the threshold the shape was last moved to. Takes the
  // processing lock, waiting.
  void CompileShapeTables();
  // Rebuilds the attack and release coefficients of every column detector
  // from the attack and release shapes (a flat shape: the parameter). Takes
  // the processing lock, waiting.
  void CompileTimeTables();
  // The inputs of the time tables and of the analysis set-up, in the order of
  // LastTimeKey and LastAnalysisKey.
  void GetTimeKey(double* key) const;
  void GetAnalysisKey(double* key) const;
  // Moves a shape with its parameter: a shape of fewer than two points or of
  // two equal ends becomes the flat line at value; any other shape moves by
  // value - slot (by nothing while slot is unset). Records value in slot.
  // False when value equals slot.
  bool FollowParameter(double value, double& slot, YEnvelope& shape);
  // The shapes that follow a parameter: 0 threshold, 1 attack, 2 release.
  static constexpr int32_t FollowedShapeCount = 3;
  YEnvelope& GetFollowedShape(int32_t index);
  // The value followed shape `index` moves to: from the parameter's
  // processing side (the update hook), or from its stored number (what a
  // load and the update after it reach). The threshold in dB; attack and
  // release as their position 0..1 to the power 1/4.
  double GetFollowedValue(int32_t index, bool stored) const;
  // FollowParameter as loading and saving settings apply it, to a shape
  // that follows its parameter (its slot set): one that lost its line (fewer
  // than two points) is drawn flat at value even when the slot holds value.
  void FollowStoredValue(double value, double& slot, YEnvelope& shape);
  // Fills the dynamics detector's settings from the parameters (the custom
  // shape, or the processors and the gate as the transfer curve, copied back
  // into the custom shape), applies them and attaches every column detector
  // again. Set-up and the update hook (processing lock held).
  void ConfigureDetector(double frameRate, double sampleRate);
  // Reads or writes the dynamics part of the settings: the custom shape,
  // detector options, side-chain items and the custom attack and release
  // shapes.
  void StoreDynamics(YSettingsArchive& archive);
  // The label of a custom shape point: "In : {0}\nOut : {1}" with both
  // coordinates squared and shown in decibels.
  static YString FormatCustomShapePoint(double x, double y);
  // The point label formatter of the custom shape's editor.
  using PointLabelFormatter = YString (*)(double x, double y);
  PointLabelFormatter CustomShapeLabel = nullptr;

  // ---- set-up and frames (YSpectralDynamicsAnalysis.cpp) ----
  // Chooses N from quality and rate, the overlap from the resolution and
  // the frame rate; sizes the gain buffers (always when forced, else when
  // their count or length differs) and configures the block processor.
  // Set-up only: it may allocate.
  void ConfigureFFT(bool force);
  // Maps the columns onto the FFT bins, sets the analysis smoothing and the
  // slope. Takes the processing lock, waiting (inside a no-wait scope it only
  // tries, and a busy lock leaves the work to the update hook).
  void ConfigureAnalysis();
  // The FFT size the quality and rate ask for now: 512 x 2^quality at 48 kHz,
  // scaled by the rate and taken to the nearer of the two powers of two
  // around it (a tie takes the smaller), at least 2.
  int32_t ComputeFFTSize() const;
  // The overlap the resolution asks for at size n, held within 0.5 ..
  // 0.99999.
  double ComputeOverlap(int32_t n) const;
  // The delay over which the block processor spreads each frame's work: the
  // hop of the default resolution at size n (the current resolution's hop
  // may differ; the delay stays, so that the latency follows the size and
  // the rate only). 0 below size 2.
  int32_t ComputeSpreadDelay(int32_t n) const;
  // Audio thread, from the update hook: follows a change of quality or
  // resolution. A new overlap is taken at once; a new N is asked for from a
  // set-up off the audio thread (FFTSetupRequest), and until it has run the
  // frames keep the current N.
  void FollowFFTParameters();
  // Audio thread: analyses one source (SourceDetection or SourceSideChain)
  // of a frame for every analysis channel and, unless it only keeps the
  // detection columns for a combination, writes the gains.
  void AnalyseFrame(int32_t source, float* const* spectra, int32_t n);
  // The same in parts 0 .. AnalysisParts - 1, run in order, so that the
  // block processor can spread a frame's analysis over several blocks: part
  // 0 maps the spectra onto the columns, part 1 smooths and weights them,
  // the next DetectorSlices parts run the column detectors on a slice of the
  // columns each, the last smooths the gains and spreads them onto the
  // bins. AnalyseFrame runs them all.
  static constexpr int32_t DetectorSlices = 6;
  static constexpr int32_t AnalysisParts = DetectorSlices + 3;
  void AnalyseFramePart(int32_t source, int32_t part, float* const* spectra, int32_t n);
  // Audio thread, after a frame's gains were applied: the capture sum and
  // the hand-off to the display buffers.
  void FinishFrame();

  // ---- plug-in hooks ----
  // The processing set-up: the core's locked set-up calls this slot just
  // before the update hook, with rate and channels in force. Sizes the column
  // detectors, display buffers, gain buffers and frame lists and configures
  // the FFT and the analysis.
  void PrepareArpeggiator() override;
  // Meter decays, a change of FFT size or overlap, the naturality smoothing,
  // the detector input in force, the analysis.
  void UpdateHook() override;
  // Look-ahead plus FFT size plus the spread delay: the output comes that
  // late.
  int32_t GetLatency() const override { return DynamicsBlock.LookAheadDelay + FFTSize + SpreadDelay; }
  int32_t GetProcessingTail() const override { return FFTSize; }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

  // ---- block path, settings and editor side (YSpectralDynamicsProcessing.cpp) ----
  // Audio thread: the look-ahead delay of the processed input, then the FFT
  // block processor over the processed, detection and side-chain sets; the
  // meters while the analyser display is attached.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override;
  // Sleep test (audio thread): whether the column detectors of the first
  // analysis channel have decayed.
  bool CanSleep() const override;
  // The core's Store, the dynamics settings, the four shapes and the
  // module's options; loading also reads the older "SideChain" switch.
  void Store(YSettingsArchive& archive) override;
  // Editor side: the core's update, the graph visibility after a refresh
  // request, the analyser display's refresh. Never raises.
  void ProcessUpdate() override;
  // Change handler of "Capture threshold": on starts (or restarts) the sum,
  // off turns the average into the threshold shape.
  void OnCaptureThreshold(YEventArgs* args = nullptr);

  // The texts of the capture.
  static constexpr char NoCaptureMessage[] =
      "No analysis signal has been recorded. Please try again and ensure the playback is enabled and the plugin is "
      "not bypassed.";
  // The threshold a capture leaves processor 1 at: -50 dB in the square-root
  // domain, and in decibels.
  static constexpr double CapturedThresholdValue = 0.056234132519034905;
  static constexpr double CapturedThresholdDecibels = -50.0;
  // The level range of a captured curve, in dB.
  static constexpr double CaptureFloor = -80.0;
  static constexpr double CaptureCeiling = 0.0;

  // ---- the "Spectrum" panel ----
 private:
  int32_t QualityIndex = 4;
  double ResolutionNumber = 0.01;
  double SmoothnessNumber = 0.05;
  double NaturalityNumber = 0.05;
  double SlopeNumber = 3.0;
  int8_t UseMaximumOn = 0;
  int8_t LinkOn = 1;
  int32_t DetectorInputIndex = 0;
  int8_t ApplyEQOn = 1;
  int8_t CaptureThresholdOn = 0;
  // Taken by part 0 of a source's analysis for the parts after it: the
  // display and capture state and the detector input.
  bool AnalysisDisplay = false;
  bool AnalysisCapturing = false;
  int32_t AnalysisMode = 0;

  // ---- the block path's state ----
  // What every block and frame part reads of the module (the tables and
  // buffers of the block, the frame processor, the lists the frame parts
  // check and use) lies here together, next to the spectrum panel's numbers
  // that its switches' reads touch too: a block then takes one or two pages
  // of the module's 165 KiB instead of one a field.
 public:
  // The first column detectors' level records.
  YAlignedVector<YLevelDetector*> DetectorChannelPointers;
  // The per-column factor of the spectral slope; 1 is no slope.
  double SlopeFactor = 1.0;
  // Per analysis channel ColumnCount floats each: 0 the detector levels times
  // the threshold gains, 1 those times the column gains, 2 the column gains,
  // 3 the column gains after the detector's wet/dry mix.
  YAlignedFloatArray ChannelBuffers[ChannelBufferCount];
  // Frames summed by the threshold capture; negative while none runs.
  int32_t CaptureFrames = -1;
  // The smallest mixed column gain of the last analysed channel.
  float MinimumGain = 1.0f;
  int32_t FFTSize = 0;
  // The block processor's spread delay, set with FFTSize.
  int32_t SpreadDelay = 0;
  // Per analysis channel the N gains of the Perm-packed spectrum; DC and
  // Nyquist stay 1.
  YAlignedBufferList ChannelWorkBuffers;
  // The scratch of the frame processor's transforms and of both smoothing
  // kernels' FFTs: all three run only on the thread holding the processing
  // lock, one after the other, so one area the size of the largest serves.
  YFFTWorkArea FFTWork;
  YSpectralFrameProcessor FFTProcessor;
  // Per processed channel a block of the look-ahead-delayed input, sized by
  // the set-up for LookAheadBlockLength samples (longer blocks run in
  // pieces).
  YAlignedFloatArray LookAheadBuffers;
  int32_t LookAheadBlockLength = 0;
  // The processor's input table (three sets of the channel stride) and
  // output table of one piece, sized by the set-up.
  YAlignedVector<const float*> FrameInputTable;
  YAlignedVector<float*> FrameOutputTable;
  // The channel count and stride the set-up sized the tables and buffers
  // above for (-1 before it), and where the silent and the scratch block
  // lie for them: a block of that layout takes them from here.
  int32_t LayoutChannels = -1;
  int32_t LayoutStride = -1;
  const float* LayoutSilence = nullptr;
  float* LayoutScratch = nullptr;
  // DynamicsBlock.LookAheadActive as the update hook left it: ConfigureDetector,
  // which the hook alone runs, is the only writer here, and the blocks read
  // it beside their other state.
  bool LookAheadInForce = false;
  // Set while the analyser display is attached: the frames then fill the
  // display buffers and the blocks feed the meters. The editor side writes
  // it while the audio thread reads it, each access alone, without a lock.
  // Every block reads it: it lies with the block's state.
  std::atomic<bool> AnalyserDisplayAttached{false};
  bool IsAnalyserDisplayAttached() const { return AnalyserDisplayAttached.load(std::memory_order_relaxed); }
  void SetAnalyserDisplayAttached(bool attached) {
    AnalyserDisplayAttached.store(attached, std::memory_order_relaxed);
  }
  // The column detectors' running state over the columns, stepped in place
  // by the frames (the first ones' records get theirs back before anything
  // else reads them).
  YColumnDetectorBank ColumnBank;

  YPanelSwitchParameter SpectrumPanel;
  YSelectionParameter QualityParameter;
  YContinuousParameterOf<YTimeSquareValue> ResolutionParameter;
  YPercentParameter SmoothnessParameter;
  YPercentParameter NaturalityParameter;
  YDoubleParameter SlopeParameter;
  YSwitchParameter UseMaximumParameter;
  YSwitchParameter LinkParameter;
  YSelectionParameter DetectorInputParameter;
  YSwitchParameter ApplyEQParameter;
  YSwitchParameter CaptureThresholdParameter;

  YLogFrequencyMapper LogFrequencyMapper;
  // The end (exclusive) of each column's range of Perm indices.
  int32_t ColumnBinEnds[ColumnCount] = {};
  YSmoothingKernel SmoothingKernel{1};
  // The detector input in force, taken from DetectorInputParameter by the
  // update hook.
  int32_t DetectorInputMode = 0;
  bool ReducedEdition = false;

  // ---- the dynamics panels ----
 private:
  double InputGainNumber = 0.0;
  double OutputGainNumber = 0.0;
  double TempGainNumber = 0.0;
  double DryWetNumber = 1.0;
  int32_t ShapeModeIndex = 2;
  int8_t InvertOn = 0;
  double AttackNumber = 0.01;
  double ReleaseNumber = 0.1;
  int32_t ReleaseModeIndex = 0;
  double AutoSpeedNumber = 1.0;
  double PeakHoldNumber = 0.0;
  double RMSLengthNumber = 0.001;
  double LookAheadNumber = 0.0;
  int8_t GateOn = 0;
  double GateThresholdNumber = 0.02;
  double GateSizeNumber = 6.0;
  double GateKneeNumber = 0.25;
  double GateBottomNumber = 0.0;
  int8_t Processor1On = 1;
  double Threshold1Number = 0.1;
  double Ratio1Number = 1.5;
  double KneeSize1Number = 0.25;
  double Range1Number = 96.0;
  int8_t Processor2On = 0;
  double Threshold2Number = 0.05;
  double Ratio2Number = 1.5;
  double KneeSize2Number = 0.25;
  double Range2Number = 96.0;

 public:
  YPanelSwitchParameter GeneralPanel;
  YDoubleParameter InputGainParameter;
  YDoubleParameter OutputGainParameter;
  YDoubleParameter TempGainParameter;
  YPercentParameter DryWetParameter;
  YSelectionParameter ShapeModeParameter;
  YSwitchParameter InvertParameter;
  YPanelSwitchParameter DetectorPanel;
  YTimeParameter AttackParameter;
  YTimeParameter ReleaseParameter;
  YSelectionParameter ReleaseModeParameter;
  YContinuousParameterOf<YTimeSquareValue> AutoSpeedParameter;
  YTimeParameter PeakHoldParameter;
  YTimeOffSquareParameter RMSLengthParameter;
  YTimeOffParameter LookAheadParameter;
  YPanelSwitchParameter GatePanel;
  YQuadraticGainParameterOf<YQuadraticGainValue> GateThresholdParameter;
  YDoubleParameter GateSizeParameter;
  YPercentParameter GateKneeParameter;
  YQuadraticGainParameter GateBottomParameter;
  YPanelSwitchParameter Processor1Panel;
  YQuadraticGainParameterOf<YQuadraticGainValue> Threshold1Parameter;
  YRatioParameter Ratio1Parameter;
  YPercentParameter KneeSize1Parameter;
  YDoubleOffMaxParameter Range1Parameter;
  YPanelSwitchParameter Processor2Panel;
  YQuadraticGainParameterOf<YQuadraticGainValue> Threshold2Parameter;
  YRatioParameter Ratio2Parameter;
  YPercentParameter KneeSize2Parameter;
  YDoubleOffMaxParameter Range2Parameter;

  // The custom transfer shape: output level over input level.
  YEnvelope CustomShape;
  YGraphRange CustomShapeZoom;
  bool Expander1 = false;
  bool Expander2 = false;
  bool EnabledCustomShape = false;

  YSideChainDynamicsDetector DynamicsBlock;
  // The record ConfigureDetector fills and applies, kept so that its curves'
  // point objects serve every rebuild (see ReserveDetectorCurves).
  YDynamicsDetectorSettings DetectorSettings;
  // Per analysis channel ColumnCount column detectors, channel a's columns
  // from a x ColumnCount on. The first ones, one per processed channel, have
  // records of their own (they lend their look-ahead lines to the signal and
  // carry a side-chain record), which the column bank borrows; the bank is
  // the only home of the others' state: the records are three times the
  // size of what the bank keeps, and the product runs a thousand columns a
  // channel.
  YSideChainDetectorChannelArray DetectorChannels;
  // Column detector i's coefficients, level and settle record, and their
  // count.
  YColumnDetectorBank::Column ColumnDetector(int32_t i) {
    return ColumnBank.GetColumn(DetectorChannelPointers.Data(), i);
  }
  int32_t GetColumnDetectorCount() const { return ColumnBank.GetCount(); }
  // Attaches every column detector to DynamicsBlock: the first ones with their
  // look-ahead lines and side-chain records, the others in the bank.
  void AttachColumnDetectors();
  bool TrueHold = true;
  int32_t AttackMode = 3;
  int32_t ReleaseMode = 3;

  YMeterSmoother MeterSmoothers[4];
  bool CollapsedAnalyzer = false;
  bool CollapsedShape = false;
  YGraphRange AnalyserZoom;
  // The slope's gain of each column: SlopeFactor to the column's index, as
  // the running product 1, f, f x f, ... forms it.
  double SlopeGains[ColumnCount] = {};

  // 0 to 2: the display curves (levels, processed levels, mixed gains);
  // 3: the capture sum; 4 to 6: detector weights, threshold gains and
  // equaliser gains per column.
  float SpectrumBuffers[SpectrumBufferCount][ColumnCount];

  // The shapes drawn over frequency.
  YEnvelope EQShape;
  YEnvelope ThresholdShape;
  YEnvelope AttackShape;
  YEnvelope ReleaseShape;
  bool ShowEqualizerGraph = false;
  bool ShowThresholdGraph = false;
  bool ShowAttackGraph = false;
  bool ShowReleaseGraph = false;
  // The last threshold, attack and release values the shapes followed.
  double LastShapeValues[3] = {UnsetValue, UnsetValue, UnsetValue};
  YSmoothingKernel SpectrumSmoothingKernel{1};
  int32_t FrameRate = 1;
  // Set by the update hook (audio thread) and the capture for the editor
  // side, which takes it in ProcessUpdate.
  std::atomic<bool> RefreshRequest{false};
  // The compiled forms of the four shapes (EQ, threshold, attack, release),
  // kept so that a rebuild reuses their storage.
  YEnvelopeCurve ShapeCurves[4];
  // What the detector was last configured from (ConfigureDetector), and the
  // threshold its curve asked for.
  static constexpr int32_t GainKeyLength = 8;
  static constexpr int32_t CurveKeyLength = 20;
  static constexpr int32_t LevelKeyLength = 17;
  double LastGainKey[GainKeyLength] = {};
  double LastCurveKey[CurveKeyLength] = {};
  double LastLevelKey[LevelKeyLength] = {};
  // What the time tables (CompileTimeTables) and the analysis set-up
  // (ConfigureAnalysis) were last made from: the update hook, which every
  // marked parameter change runs (an automated Dry/Wet in every block),
  // remakes them only when these changed. The tables are stale as well once
  // the detector records took the block's coefficients again (AttachChannel).
  static constexpr int32_t TimeKeyLength = 12;
  static constexpr int32_t AnalysisKeyLength = 4;
  double LastTimeKey[TimeKeyLength] = {};
  double LastAnalysisKey[AnalysisKeyLength] = {};
  bool TimeTablesCurrent = false;
  bool AnalysisCurrent = false;
  double DetectorThreshold = 0.3;
  // Set when the frames handed new display values over (audio thread) or
  // the capture drew a curve; ProcessUpdate takes it and repaints the
  // analyser display.
  std::atomic<bool> AnalyserDisplayRefresh{false};

  // ---- the display (YSpectralDynamicsDisplay.cpp) ----
  // The meter painters: channel k's first meter (the fast output peak) at
  // 2k, its second (the slow one) at 2k + 1.
  static constexpr int32_t MeterCount = 4;
  // The analyser display's level axis, in dB.
  static constexpr double DisplayFloor = -80.0;
  static constexpr double DisplayCeiling = 0.0;

  // Editor side: the analyser display's items (spectrum curves, drawn
  // curves, transfer graphs) added to the editor, its axes, grids and zoom
  // ("ZoomAnalyzer") set; the frames and blocks then feed it. Nothing while
  // an editor holds the items; the editor's destruction detaches them.
  void AttachAnalyserDisplay(YGraphEditor& editor);
  // Editor side: the custom shape and the threshold markers added to the
  // custom shape's editor over decibel grids, its zoom "Zoom" (nothing while
  // an editor holds them).
  void AttachShapeDisplay(YGraphEditor& editor);
  YGraphEditor* GetAnalyserDisplay() const { return Display ? Display->SpectrumGraphs[0].GetEditor() : nullptr; }
  YGraphEditor* GetShapeDisplay() const { return Display ? Display->CustomShapeGraph.GetEditor() : nullptr; }
  // Editor side, with the analyser display attached: which drawn curves,
  // transfer graphs and threshold markers are shown, the level or time axis,
  // then a repaint.
  void UpdateGraphVisibility();
  // Audio thread, at the end of a block with the analyser display attached
  // (the block holds the processing lock): the smoothed output peaks as
  // meter values, for ProcessUpdate to hand to the painters.
  void FeedMeters();
  // A meter's value of a squared level: amplitudes 0.001 (-60 dB) to 1 onto
  // 0..1, then into the meters' square-root domain.
  static double MeterValue(double power);

  // The displays' items: the spectrum curves, grids, drawn curves, transfer
  // graphs, threshold markers and meter painters. An editor alone uses them,
  // and most instances never show one: they are made when first asked for
  // (editor side), by an attach or the editor's code.
  struct YDisplayItems {
    YSpectralDynamicsGraph SpectrumGraphs[3];
    YGraphGrid FrequencyGrid{20, 20000};
    YGraphGrid LevelGrid;
    YGraphGrid DecibelGrid;
    YEnvelopeGraph EQShapeGraph;
    YEnvelopeGraph ThresholdShapeGraph;
    YEnvelopeGraph AttackShapeGraph;
    YEnvelopeGraph ReleaseShapeGraph;
    YEnvelopeGraph CustomShapeGraph;
    // Gate, processor 1 and processor 2.
    YTransferGraph TransferGraphs[3];
    YThresholdMarkerGraph ThresholdMarkers[3];
    YMeterBarPainter LevelMeters[MeterCount];
  };
  // Editor side: the items, made and set up at the first call.
  YDisplayItems& GetDisplayItems();
  bool HasDisplayItems() const { return Display != nullptr; }
  // The thresholds the six items show and drag, copied from the parameters
  // before each paint (editor side).
  double ThresholdValues[3] = {};
  // Fired by ProcessUpdate after it gave the painters new values: the
  // editor's meters repaint.
  YEvent<YEventArgs> MetersChanged;

 private:
  // The meter values FeedMeters wrote and whether any changed since
  // ProcessUpdate last took them (audio thread to editor side).
  std::atomic<double> MeterValues[MeterCount] = {};
  std::atomic<bool> MeterValuesChanged{false};
  std::unique_ptr<YDisplayItems> Display;
  // The items' set-up: their sources, colours, labels and handlers.
  void SetUpDisplayItems(YDisplayItems& items);
  // The threshold parameter of gate (0), processor 1 and processor 2.
  YContinuousParameter& GetThresholdParameter(int32_t index);
  void OnThresholdItemMoved(YEventArgs* args);
  void OnAnalyserDisplayPaint(YEventArgs* args);
  void OnShapeDisplayPaint(YEventArgs* args);
  void OnAnalyserDisplayDestroyed(YEventArgs* args);
  // The meter values into the painters; true when any changed.
  bool TakeMeterValues();
  // The editor's grids and zoom values lose what the module lends them.
  void ReleaseDisplay(YGraphEditor* editor, YGraphRange& zoom);

 public:
  // Posted from the audio thread when the quality or resolution ask for a new
  // FFT size; its handler runs the set-up off the audio thread.
  YPlainEvent FFTSetupRequest;
  // Set when a request met a busy event lock: the next update asks again.
  std::atomic<bool> FFTSetupPending{false};

  // The block processor's input sets the settings use now (bit s for set
  // s): the processed set always, the detection set while a look-ahead
  // delays the processed one, the side-chain set while the detectors hear
  // it. The others get no blocks: set-up leaves them out.
  uint32_t GetUsedInputSets() const;
  // Off the audio thread: gives the used input sets that have none their
  // blocks, made outside the processing lock and put in under it (the audio
  // thread, which only tries that lock, sees the old sets or the new ones).
  // The detection set starts from the processed set's buffered input (the
  // same signal while no look-ahead delayed it), the side-chain set from
  // silence. Inside a no-wait scope it only posts InputSetsRequest.
  void MakeUsedInputSets();
  // Posted from the audio thread (and from host changes inside a no-wait
  // scope) when a used input set has no blocks; its handler makes them.
  // Until then the block path runs as without that set: the detectors hear
  // the processed set (delayed with it while a look-ahead is on) instead of
  // the side-chain or the undelayed detection set.
  YPlainEvent InputSetsRequest;

  // The points of the EQ, threshold, attack and release shapes and of the
  // custom shape as parameters, attached when the plug-in description asks
  // for them ("SpectralDynamicsAutomateShapes", "DynamicsAutomateCustomShape")
  // and registered with the module's parameter list. Declared after the
  // shapes: a set goes before its envelope.
  static constexpr int32_t ShapeHostOrder = 100700;
  static constexpr int32_t CustomShapeHostOrder = 61;
  YEnvelopeParameters ShapeParameters[4];
  YEnvelopeParameters CustomShapeParameters;

 private:
  // Handlers of the parameters' events.
  void OnQualityChanged(YEventArgs* args);
  void OnAnalysisChanged(YEventArgs* args);
  void OnLinkUpdate(YEventArgs* args);
  void OnLookAheadChanged(YEventArgs* args);
  void OnCustomShapeChanged(YEventArgs* args);
  void OnCustomShapeValueChanged(YValueEventArgs* args);
  void OnFFTSetupRequest(YEventArgs* args);
  void OnInputSetsRequest(YEventArgs* args);
  void OnDetectorInputChanged(YEventArgs* args);
  // Requests the update hook: connected to every parameter whose change asks
  // for it.
  void OnParameterMark(YEventArgs* args);
  // The shape handlers: the equaliser and threshold shapes rebuild the shape
  // tables, the attack and release shapes the time tables; a flat attack or
  // release shape also sets its parameter.
  void OnShapeTablesChanged(YEventArgs* args);
  void OnShapeTablesValueChanged(YValueEventArgs* args);
  void OnTimeTablesChanged(YEventArgs* args);
  void OnAttackShapeChanged(YValueEventArgs* args);
  void OnReleaseShapeChanged(YValueEventArgs* args);
  // The shape's flat value as a position of its parameter.
  void FollowFlatShape(YEnvelope& shape, YContinuousParameter& parameter);
  // Attaches a point set to a shape when the description's option asks for
  // it: host ordering key, published to the host with "ACM" only, registered
  // with the module; a moved point asks for the update hook.
  void AttachShapeParameters(YEnvelopeParameters& set, YEnvelope& shape, const char* name, int32_t hostOrder);
  // Whether a shape is flat as its compiled curve sees it: with point
  // parameters attached, the first points' heights are the cached ones the
  // parameters automate.
  static bool IsFlatAsCompiled(const YEnvelope& shape);
  // Whether point parameters are attached to the shape and it changed since
  // the tables took the serial.
  static bool ShapeMovedByParameters(const YEnvelope& shape, uint64_t tableSerial) {
    return shape.ParametersAttached && shape.GetEditSerial() != tableSerial;
  }
  // The edit serials of the EQ and threshold shapes that CompileShapeTables
  // last rendered: the update hook renders them again when a point parameter
  // moved a point since.
  uint64_t ShapeTableSerials[2] = {};
  // The gain half of the detector's settings: gains, mix, shape mode and the
  // transfer curves from the custom shape or from the processors and the
  // gate (written back into the custom shape); the threshold the curve asks
  // for. Writes into the point objects ReserveDetectorCurves made.
  void BuildDetectorCurve(YDynamicsDetectorSettings& settings);
  // The transfer curve of the processors and the gate, into `curve`, from
  // the parameters' processing side or their stored numbers. Returns the
  // lowest processor threshold (1.7e308 without a processor).
  double BuildProcessorCurve(YEnvelope& curve, bool stored) const;
  // Gives `shape` the points of a transfer curve as the custom shape shows
  // them: the square roots of the levels.
  static void ShowInCustomShape(YEnvelope& shape, const YEnvelope& curve);
  // A copy of a shape that the update hook may rewrite, taken under the
  // processing lock; the copy has no lock of its own.
  YEnvelope CopyShape(const YEnvelope& shape);
  // The gain fields of the detector's settings: mix, input and output gain
  // with the temporary gain, inversion.
  void FillDetectorGains(YDynamicsDetectorSettings& settings) const;
  // The next ConfigureDetector rebuilds everything (set-up).
  void InvalidateDetectorKeys();
  // Room and point objects for every curve a detector rebuild writes or
  // compiles (the settings' two curves, the custom shape, the compiled
  // transfer, attack and release curves), for the longest curve the
  // processors and the gate make or the custom shape holds, so that the
  // update hook rebuilds them without allocating. Set-up, loading and the
  // custom shape's edits (under the processing lock).
  void ReserveDetectorCurves();
  // Renders a shape's compiled curve onto the 1024 columns.
  void RenderShape(int32_t index, const YEnvelope& shape, float* columns);
  // Sizes the look-ahead rings and block buffers of the processed channels
  // for the longest look-ahead (set-up).
  void PrepareLookAhead();
  // Whether the tables and look-ahead buffers hold a block of n channels at
  // the given stride.
  bool FitsBlockLayout(int32_t n, int32_t stride) const;
  // What a block hands its pieces: the host's channels (side-chain ones
  // null while the detectors do not hear them), the silent and the scratch
  // block, the channel count and stride, and whether the look-ahead delays
  // the processed set.
  struct YBlockPiece {
    float* const* Inputs;
    float* const* Outputs;
    const float* const* Sides;
    const float* Silence;
    float* Scratch;
    int32_t Channels;
    int32_t Stride;
    bool Delayed;
  };
  void FillPieceTables(const YBlockPiece& piece, int32_t offset, int32_t count);

  // Sizes the column detectors, the display buffers and the frame lists for
  // the analysis channels (set-up).
  void SetupColumnDetectors();
  // The parts of AnalyseFramePart: the columns (with their powers), the
  // detectors of columns first .. end - 1, the gains onto the bins.
  bool FrameFitsLists(int32_t n) const;
  void MapToColumns(float* const* spectra, int32_t n);
  void FinishColumns(int32_t source, int32_t n);
  void RunColumnDetectors(int32_t firstColumn, int32_t endColumn, int32_t n);
  void SpreadColumnGains(int32_t n);
  // The analysis channels the Link switch asks for.
  int32_t GetAnalysisChannelCount() const;
  // The module's channel count and channel stride.
  int32_t GetChannelCount() const { return ProcessedChannelCount; }
  int32_t GetChannelStride() const { return std::max(BufferChannelCount, GetChannelCount()); }
  // The detector's wet/dry mapping of a gain.
  double MixGain(double gain) const { return gain * DynamicsBlock.Mix + DynamicsBlock.DryGain; }
};
