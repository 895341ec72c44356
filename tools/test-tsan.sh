#!/usr/bin/env bash
# Builds the core, system, dsp, parameter and plug-in tests with ThreadSanitizer into build-tsan/
# and runs their concurrency suites (locks, events, threads, the shared random
# state; host changes and blocks racing set-up, concurrent undo), then the
# GUI's doors for other threads (repaint requests, the event loop's requests)
# and the editor open while another thread runs audio blocks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source tools/env.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TSAN=ON -DTARNWICK_BENCH=OFF -DTARNWICK_UNITY=ON >/dev/null
# Every program first, in one build: the build keeps every core busy to its
# end, and the runs below need no core the build waits for.
cmake --build build-tsan -j "$jobs" --target platform_tests core_tests system_tests dsp_tests params_tests plugin_tests \
  generator_tests windows_tests x11_tests graphics_tests gui_editors_tests modules_tests editor_tests editor_x11_tests \
  vst3_tests
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Each program runs in a folder of its own under $TMPDIR, its home and XDG
# folders there, as every test does (tests/own-folder.sh).
own() { sh "$root/tests/own-folder.sh" "$@"; }
filter='*Lock*:*Critical*:*Event*:*Thread*:*Semaphore*:*Random*:*Concurren*:*Scratch*'
# The GUI thread's fibers: every switch announced to the sanitizer.
own build-tsan/tests/platform/platform_tests --gtest_brief=1 --gtest_filter='YPlatformFiberTest.*'
own build-tsan/tests/core/core_tests --gtest_brief=1 --gtest_filter="$filter"
own build-tsan/tests/system/system_tests --gtest_brief=1 --gtest_filter="$filter"
own build-tsan/tests/dsp/dsp_tests --gtest_brief=1 --gtest_filter="$filter"
own build-tsan/tests/params/params_tests --gtest_brief=1 --gtest_filter="$filter"
plugin_filter='*ThreadTest*:*AnotherThread*:*LockIsHeld*:*LockIsBusy*:GuiTickThread.*'
own build-tsan/tests/plugin/plugin_tests --gtest_brief=1 --gtest_filter="$plugin_filter"
own build-tsan/tests/generator/generator_tests --gtest_brief=1 --gtest_filter="$filter"
own build-tsan/tests/plugin/plugin_tests --gtest_brief=1 --gtest_filter='MultiParameterValue.ABusySourceLock*:MultiParameterValue.AConcurrent*'
own build-tsan/tests/plugin/plugin_tests --gtest_brief=1 --gtest_filter='SettingsOperationTest.LoadRaces*'
# The host edit queue: adders on several threads and the UI thread's take.
own build-tsan/tests/plugin/plugin_tests --gtest_brief=1 --gtest_filter='YHostEditQueueTest.*ManyThreads*'
# The repaint queue and the GUI thread's event loop, with requests from
# another thread; the loop's tests run under an Xvfb of their own.
own build-tsan/tests/windows/windows_tests --gtest_brief=1 --gtest_filter='*AnotherThread*'
# Envelope edits in the graph editor racing a curve build on the audio side,
# equalizer point drags racing the equalizer's processing, CSV imports racing
# curve builds, and analyzer blocks racing the analyzer display's line updates
# and paints.
own build-tsan/tests/gui/editors/gui_editors_tests --gtest_brief=1 --gtest_filter='EnvelopeGraphs.*Race*:EqualizerDisplays.*Races*:EnvelopeCsv.*Race*:AnalyzerDisplayThreadTest.*'
# The spectral dynamics display attached and detached, and the saturator's
# editor windows made and deleted, while blocks run; the volume and panorama
# module's kept answer with its parameters written from another thread.
own build-tsan/tests/modules/modules_tests --gtest_brief=1 --gtest_filter='SpectralDynamicsDisplayThreadTest.*:SaturatorDisplayThreadTest.*:YSFVolumePanorama.*AnotherThread*:YSFVolumePanorama.Concurrent*'
# The process-wide images decoded and halved for editors on two threads.
own build-tsan/tests/graphics/graphics_tests --gtest_brief=1 --gtest_filter='ImageRowsTest.*Thread*:ImageRowsTest.Workers*'
# The VST 3 adapter: restarts, automation and bypass from other threads while
# the host calls and swaps its handler on its UI thread.
own build-tsan/tests/hosts/vst3/vst3_tests --gtest_brief=1 --gtest_filter='VST3Adapter.*AnotherThread*'
# Editor tuners made, re-planned and deleted while blocks feed their slot.
own build-tsan/tests/editor/editor_tests --gtest_brief=1 --gtest_filter='EditorTunerThreadTest.*'
xvfb_state="$root/build-tsan/xvfb.state"
sh tests/x11/xvfb.sh start "$xvfb_state"
trap 'sh tests/x11/xvfb.sh stop "$xvfb_state"' EXIT
# Mesa's start on its worker among them (Mesa's own rasteriser threads are
# left out: tools/tsan-mesa.supp).
TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$root/tools/tsan-mesa.supp" TARNWICK_XVFB_STATE="$xvfb_state" \
  own build-tsan/tests/x11/x11_tests --gtest_brief=1 --gtest_filter='*AnotherThread*:*Timers*:MessageLoopsTest.*HostsTurn*:MessageLoopsTest.ASecondModal*:MessageLoopsTest.EndingAnOwners*'
# The editor open (software drawing) while another thread runs audio blocks.
TARNWICK_XVFB_STATE="$xvfb_state" own build-tsan/tests/editor/x11/editor_x11_tests --gtest_brief=1 \
  --gtest_filter='*AnotherThread*'
