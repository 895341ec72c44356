#pragma once
// YModulatorGraphSource: what a modulator feeds to one of its time graphs
// (a level, a value or the analysed audio), and only while a view shows it.
// The graph's data object takes the values (YGraphSink) and the graph's
// settings tell whether a view is open (YGraphView); both belong to the
// editor's graphs, which implement these interfaces.
//
//   YModulatorGraphSource level;             // a level or value source
//   level.Sink = &data; level.Views[0] = &settings;
//   level.AddConstant(0, 0.5, 200);          // audio thread: 64, 64, 64, 8
//
// Threads: the feeds run on the audio thread; the sink passes the values to
// the GUI under its own lock. Nothing here allocates.

#include <cstdint>

class YXmlNode;

// The data object of a time graph.
class YGraphSink {
 public:
  virtual ~YGraphSink() = default;
  // Values of one channel.
  virtual void AddValues(int32_t channel, const float* values, int32_t count) = 0;
  // Audio: count samples of each of channels buffers.
  virtual void AddAudio(const float* const* buffers, int32_t count, int32_t channels) = 0;
  // Values of a second signal, for data that shows two (others ignore them).
  virtual void AddSecondValues(int32_t channel, const float* values, int32_t count) {
    static_cast<void>(channel);
    static_cast<void>(values);
    static_cast<void>(count);
  }
};

// The settings of a graph view.
class YGraphView {
 public:
  virtual ~YGraphView() = default;
  virtual bool IsActive() const = 0;
  // Active, or asked to draw although hidden.
  virtual bool IsActiveOrForced() const = 0;
  // The channels the view shows.
  virtual int32_t GetChannelCount() const = 0;
  // The GUI tick's refresh of a meter display: when enabled, not frozen and
  // shown, its items take their new values and its views repaint.
  virtual void Update() {}
  // The display's settings and the node its modulator keeps them in while
  // no display shows them: loading reads the node, saving writes it.
  virtual void SyncSettings(YXmlNode& /*kept*/, bool /*loading*/) {}
};

class YModulatorGraphSource {
 public:
  // The longest run fed at once; constants are fed from a stack block of it.
  static constexpr int32_t ChunkLength = 64;

  // Passes count samples of value to sink in runs of at most ChunkLength.
  static void FeedConstant(YGraphSink& sink, int32_t channel, double value, int32_t count);

  // Level and value sources: enabled, with a sink, and the first view
  // active or the second active or forced.
  bool IsFeeding() const;
  // Audio sources: enabled, with a sink and a first view active or forced.
  bool IsFeedingAudio() const;
  // The value repeated count times (while feeding).
  void AddConstant(int32_t channel, double value, int32_t count);
  // The buffer as it is (while feeding).
  void AddValues(int32_t channel, const float* values, int32_t count);
  // The buffers with min(channels, the view's channels) channels (while
  // feeding audio).
  void AddAudio(const float* const* buffers, int32_t count, int32_t channels);

  bool Enabled = true;
  YGraphSink* Sink = nullptr;
  const YGraphView* Views[2] = {nullptr, nullptr};
};
