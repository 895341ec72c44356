// The core's forms of the processing snapshot operations: a plain plug-in
// keeps no snapshot of its own and runs its ordinary block path when an
// enclosing chain processes it against a snapshot.

#include "plugin/YAudioPlugin.h"

int32_t YAudioPlugin::GetProcessingSnapshot(void*, int32_t) { return 0; }

int32_t YAudioPlugin::ProcessSnapshot(int32_t, void*, float* const*, float* const*, int32_t, bool) {
  return SnapshotNotPossible;
}

bool YAudioPlugin::SnapshotNoteOn(const YMIDINoteEvent&, void*) { return true; }
void YAudioPlugin::SnapshotEvent1(int32_t, void*) {}
void YAudioPlugin::SnapshotEvent2(int32_t, void*) {}
void YAudioPlugin::SnapshotEvent3(int32_t, void*) {}
void YAudioPlugin::SnapshotEvent4(int32_t, void*) {}

int32_t YAudioPlugin::ProcessNestedSnapshot(int32_t, YModuleSnapshotRecord&, float* const* inputs,
                                            float* const* outputs, int32_t n, bool) {
  ProcessBlock(inputs, outputs, n, SnapshotTransport);
  return SnapshotProcessed;
}
