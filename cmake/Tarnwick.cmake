# The library's layers, lowest first: one folder each (a sub-folder is a layer
# of its own). A folder may include its own headers and those of folders
# earlier in this list, never of a later one, and its target links exactly the
# earlier folders it includes: tarnwick_library refuses a later one, and
# tools/check-layers.py checks every include against the list and the links.
# Folders are added in this order; a folder takes part once it has a
# CMakeLists.txt.
set(TARNWICK_SUBSYSTEM_DIRS
  library/platform              # the only code that knows the operating system
  library/core                  # text, containers, locks, events, geometry and colour values
  library/kernels           # the kernel table, its three builds, filter sections, FFT plans
  library/system                # files, streams, threads, XML, settings, resource libraries
  library/net                   # hash, cipher, socket and HTTP streams
  library/presets               # the preset interface, preset names, the current preset, store files
  library/envelope              # the envelope model shared by parameters, DSP and modulators
  library/params                # values, parameters, links, multiparameters
  library/dsp                   # processing blocks and signal analysis
  library/files                 # audio-file readers and writers, the sample buffer
  library/midi                  # MIDI controllers, triggers, arpeggiator, pitch detection
  library/generator             # the shape generator
  library/modulation            # ADSR, envelope voices, the voices' modulation context
  library/modulation/modulator  # the modulators' sections and detectors
  library/graphics              # bitmaps, image files, fonts, text, the drawer and style interfaces
  library/graphics/icons
  library/graphics/raster       # the software drawer
  library/graphics/audio        # waveform and spectrogram drawing
  library/windows               # the window manager and the GUI module, without window code
  library/gui                   # the control framework
  library/gui/styles            # styles and their elements
  library/gui/controls          # the standard controls: caption, value and the controls on them
  library/gui/skins             # the product editor's skinned controls
  library/gui/selector          # the file selector's folder tree
  library/gui/presets           # the preset manager: a store bound to its owner
  library/gui/colors            # the colour editor and select button, the style configuration window
  library/gui/editors           # graph items, markers, axis grids and the graph editor
  library/x11                   # the X11 and OpenGL window system
  library/plugin                # plug-in base, core, modular and multiband plug-ins
  library/modules               # the processing modules (plug-ins themselves)
  library/editor                # the plug-in editor
  library/hosts/vst2
  library/hosts/vst3
  library/hosts/aax
  product
)

# Library sources that a batched build (TARNWICK_UNITY) compiles alone: each
# holds file-local names that another source of its folder also defines, or
# calls a function that only some programs supply (the product's plug-in
# factory): in a batch it would be linked into every program that uses its
# neighbours. A new source whose local names clash either takes other names
# or joins this list.
set(TARNWICK_UNITY_ALONE
  library/core/YFormat.cpp
  library/platform/YVector.cpp
  library/core/YNumberText.cpp
  library/core/YStringCompare.cpp
  library/dsp/YFFTProcessor.cpp
  library/dsp/YGraphAreas.cpp
  library/dsp/YPitchQuantizer.cpp
  library/dsp/YSideChainFilter.cpp
  library/modules/YWideningParameter.cpp
  library/files/YFlacReader.cpp
  library/files/YMp3Reader.cpp
  library/files/YWaveReader.cpp
  library/graphics/YTextSource.cpp
  library/dsp/YSmoothingKernel.cpp
  library/dsp/YSmoothingKernelBank.cpp
  library/gui/styles/YElementBitmap.cpp
  library/gui/styles/YElementRectangle.cpp
  library/gui/styles/YKnobElement.cpp
  library/gui/styles/YStyle.cpp
  library/gui/styles/YTexturedElement.cpp
  library/gui/styles/YTrackerElement.cpp
  library/hosts/aax/YAAXEntryPoints.cpp
  library/hosts/vst2/YVST2Entry.cpp
  library/hosts/vst3/YVST3PluginFactory.cpp
  library/midi/YMIDIController.cpp
  library/midi/YMIDINoteController.cpp
  library/modulation/YADSRVoice.cpp
  library/generator/YSampleAnalysis.cpp
  library/generator/YShapeCatalogue.cpp
  library/generator/YShapeRendering.cpp
  library/net/YResourceLibraryBuilder.cpp
  library/params/YModelParameters.cpp
  library/params/YModulatorParameters.cpp
  library/params/YModulatorValues.cpp
  library/params/YMultiParameter.cpp
  library/params/YMultiParameterSettings.cpp
  library/params/YMultiParameterText.cpp
  library/params/YParameterLink.cpp
  library/params/YTypedParameters.cpp
  library/params/YValueExpressionFormatter.cpp
  library/plugin/YAudioPluginMBProcess.cpp
  library/plugin/YLFOSettings.cpp
  library/plugin/YModuleStages.cpp
  library/plugin/YPluginCreation.cpp
  library/system/YFileTree.cpp
  # Includes the controls, whose names Xlib's macros (None, Window,
  # KeyPress, ...) would break: no Xlib header may reach it.
  library/x11/YX11Gui.cpp
  library/x11/YX11WarningBox.cpp
  library/x11/YX11Input.cpp
  library/x11/YX11MessageLoops.cpp
  library/x11/YX11InputEvents.cpp
  library/x11/YX11NativeWindows.cpp
  library/x11/YX11PaintContext.cpp
)

# tarnwick_unity_batches(<target> <batch size> <sources> <alone list> [<extra alone>...])
# Compiles the target's sources in batches; sources whose path (relative to
# the tree) is in the alone list, and the extra ones, compile on their own.
function(tarnwick_unity_batches target size srcs alone_list)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  set(alone ${ARGN})
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST alone_list)
      list(APPEND alone ${src})
    endif()
  endforeach()
  if(alone)
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  # Checked once the folder has set its sources' own options.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tarnwick_check_batches [[${target}]])")
endfunction()

# CMake leaves a source with options of its own out of the batches. Options set
# in only some trees would make the batches differ between trees, and a name
# clash could then hide in a tree that CI does not build: such a source must
# compile alone in every tree, so it is listed.
function(tarnwick_check_batches target)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_source_file_property(skipped ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skipped)
      continue()
    endif()
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${src} ${property})
      if(value)
        message(FATAL_ERROR "${src} has ${property} of its own, so it compiles outside the batches of "
                            "${target}: list it in TARNWICK_UNITY_ALONE or TARNWICK_TEST_UNITY_ALONE "
                            "(cmake/Tarnwick.cmake) so that every tree batches alike")
      endif()
    endforeach()
  endforeach()
endfunction()

# tarnwick_check_deps(<target> <linked targets>...)
# Refuses a link to a library of the same or a later layer: the folders are
# added in layer order, so every library of an earlier layer exists already.
function(tarnwick_check_deps target)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^tarnwick_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${target} links ${dep}, which is no library of an earlier layer "
                          "(TARNWICK_SUBSYSTEM_DIRS in cmake/Tarnwick.cmake)")
    endif()
  endforeach()
endfunction()

# Libraries that the sanitized tree compiles unoptimised: the windows, controls,
# editors and host adapters, whose tests spend their time waiting on X
# servers, timers and subprocesses rather than in their code. -O0 compiles in
# three fifths of -O1's time; the libraries the tests' time goes into (the
# signal paths, the rasteriser, the image codecs, the kernels) keep -O1 or -O2.
set(TARNWICK_SANITIZED_UNOPTIMIZED library/gui library/gui/colors library/gui/controls library/gui/editors
    library/gui/presets library/gui/selector library/gui/skins library/gui/styles library/editor library/x11
    library/windows library/hosts/aax library/hosts/vst2 library/hosts/vst3 library/presets library/net)

# tarnwick_library(<target> [DEPS <targets>...] [SOURCES <extra files>...])
# One static library from every .cpp of the calling folder (not its sub-folders).
function(tarnwick_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  tarnwick_check_deps(${target} ${ARG_DEPS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${srcs} ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(TARNWICK_SANITIZE AND folder IN_LIST TARNWICK_SANITIZED_UNOPTIMIZED)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(TARNWICK_UNITY)
    # Batches of a folder's sources compile as one file each: the headers are
    # parsed once per batch instead of once per source (a cold library build
    # takes about half the time). Extra sources are generated tables, compiled alone.
    tarnwick_unity_batches(${target} 16 "${srcs}" "${TARNWICK_UNITY_ALONE}" ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/library)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
endfunction()

# Test sources that a batched build compiles alone. A test source whose
# file-local names (helpers, constants, aliases, using-directives) would clash
# with a neighbour's keeps them in a namespace named after the file (e.g.
# ystring_test), so that it can share a batch; those listed here do not yet.
set(TARNWICK_TEST_UNITY_ALONE
  # Compiled with options of its own in the sanitized tree, so alone there
  # anyway; alone in every tree keeps the batches the same in all of them.
  tests/graphics/raster/YRoundShapesTest.cpp
  # Compiled with the path of the plug-in library it loads.
  tests/hosts/vst2/YVST2ProductTest.cpp
  # File-local names that clash with a neighbour's.
  tests/kernels/OscLevelShaperKernelsTest.cpp
  tests/kernels/OscReshapeKernelsTest.cpp
  tests/kernels/OscRingKernelsTest.cpp
  tests/kernels/OscSyncKernelsTest.cpp
  tests/kernels/OscWarpKernelsTest.cpp
  tests/modules/YSpectralDynamicsProcessingTest.cpp
  tests/modules/YSpectralDynamicsShapesTest.cpp
  tests/modules/YSpectralDynamicsTest.cpp
  tests/modules/YSpectralFrameProcessorTest.cpp
  tests/graphics/YBitmapFilesTest.cpp
  tests/graphics/YBitmapTest.cpp
  tests/midi/YArpTest.cpp
  tests/midi/YTunerDetectorTest.cpp
  tests/midi/YTunerProcessorTest.cpp
  tests/modulation/YADSRTest.cpp
  # Read the controls' and fonts' headers, which Xlib's macros from a
  # neighbour would break.
  tests/x11/YX11GuiTest.cpp
  tests/x11/YX11WarningBoxTest.cpp
  tests/x11/YX11MessageBoxTest.cpp
  tests/x11/YX11InputTest.cpp
  tests/x11/YX11MessageLoopsTest.cpp
  tests/x11/YX11ClipboardTest.cpp
  tests/x11/YX11CursorsTest.cpp
  tests/x11/YX11InputEventsTest.cpp
  tests/x11/YX11DropTargetTest.cpp
  tests/x11/YX11NativeWindowTest.cpp
  tests/x11/YX11PaintContextTest.cpp
  tests/x11/YX11KnobDragTest.cpp
  tests/envelope/YEnvelopeSettingsTest.cpp
  tests/generator/YSampleAnalysisTest.cpp
  tests/product/CustomPluginTest.cpp
  tests/product/YPluginDescriptionTest.cpp
)

# The test programs and test names that the ThreadSanitizer tree runs
# (tools/test-tsan.sh): it builds only the test sources that hold such a test,
# with their helpers.
set(TARNWICK_TSAN_TEST_DIRS tests/platform tests/core tests/system tests/dsp tests/params tests/plugin tests/generator tests/windows tests/x11
    tests/gui/editors tests/modules tests/editor tests/graphics tests/hosts/vst3)
set(TARNWICK_TSAN_TEST_PATTERN "(Lock|Critical|Event|Thread|Semaphore|Random|Concurren|Scratch|AnotherThread|LockIsHeld)")

# tarnwick_tests(<name> [OPTIMIZED] DEPS <targets>...)
# One GoogleTest program from every *.cpp of the calling tests/ folder. In the
# sanitized tree test sources compile at -O0 (most of the tree's compile time is
# theirs, and the code they test is still optimised); OPTIMIZED keeps -O1 for
# tests whose own reference loops are heavy.
#
# Test sources also leave out four of the undefined-behaviour checks: the null,
# alignment, dynamic-type and pointer-wrap checks on every pointer use were a
# third of a test batch's compile time, and in test code AddressSanitizer or a
# plain fault already stops what they would report. So do the pixel and sample
# loops (the kernel builds and the rasteriser): plain functions over raw
# buffers, with no dynamic types, unaligned access only through unaligned
# loads, and every access still checked by AddressSanitizer; the checks nearly
# doubled their compile time. The other libraries and OPTIMIZED programs leave
# out only the null, alignment and pointer-wrap checks (CMakeLists.txt) and
# keep the dynamic-type check.
#
# In test sources AddressSanitizer checks each access through a call into its
# runtime instead of inline code, and leaves the test bodies' own stack frames
# without guard zones: a quarter of a test batch's compile time, mostly the
# assertion macros' temporaries. Every heap and global access in test code is
# still checked; the libraries keep inline checks and their stack guards.
set(TARNWICK_LEAN_SANITIZE_FLAGS -fno-sanitize=null,alignment,vptr,pointer-overflow)
set(TARNWICK_SANITIZED_TEST_FLAGS -O0 ${TARNWICK_LEAN_SANITIZE_FLAGS}
    --param=asan-instrumentation-with-call-threshold=0 --param=asan-stack=0)
# The ThreadSanitizer tree's test sources compile at -O0 as well (a sixth of a
# batch), as are the libraries whose threads they race (CMakeLists.txt).
if(TARNWICK_SANITIZE)
  set(TARNWICK_TEST_FLAGS ${TARNWICK_SANITIZED_TEST_FLAGS})
elseif(TARNWICK_TSAN)
  set(TARNWICK_TEST_FLAGS -O0)
elseif(NOT TARNWICK_TESTS)
  # The plain test folders of the release tree: the library is what they
  # test optimised; their own sources compile at -O0, for time.
  set(TARNWICK_TEST_FLAGS -O0)
else()
  set(TARNWICK_TEST_FLAGS)
endif()
#
# Test programs compiled with the tree's plain test flags share one precompiled
# GoogleTest header (each building its own cost seconds per program in a cold
# build). OPTIMIZED programs, and OWN_PCH ones whose folder adds compile
# options after this call, build their own: a header precompiled with other
# options would be refused.
function(tarnwick_test_pch_owner)
  if(TARGET tarnwick_test_pch)
    return()
  endif()
  # A program, so that the header is compiled as the test programs' code is
  # (position-independent executable code).
  set(source ${CMAKE_BINARY_DIR}/tarnwick_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The owner of the test programs' shared precompiled header.\nint main() { return 0; }\n")
  endif()
  add_executable(tarnwick_test_pch ${source})
  target_link_libraries(tarnwick_test_pch PRIVATE GTest::gtest Threads::Threads)
  target_precompile_headers(tarnwick_test_pch PRIVATE <gtest/gtest.h>)
  target_compile_options(tarnwick_test_pch PRIVATE ${TARNWICK_TEST_FLAGS})
endfunction()

# tarnwick_add_test(NAME <name> COMMAND <program or target> [<argument>...])
# A test as add_test makes it, run by tests/own-folder.sh in a folder of its
# own under $TMPDIR: its home, XDG and temporary folders lie there, so that
# neither the test nor the plug-ins, hosts and window managers it runs write
# the user's files or each other's (test programs run at once, and in two
# trees), and the folder goes afterwards. A test that leaves files in its
# TMPDIR fails.
set(TARNWICK_OWN_FOLDER ${CMAKE_SOURCE_DIR}/tests/own-folder.sh)
function(tarnwick_add_test)
  cmake_parse_arguments(ARG "" "NAME" "COMMAND" ${ARGN})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND sh ${TARNWICK_OWN_FOLDER} ${program} ${ARG_COMMAND})
endfunction()

# tarnwick_display_tests(<test>)
# The test needs an X display: it runs under an Xvfb of its own, which the
# fixture "xvfb_<test>" starts (tests/x11/xvfb.sh) and ends by its
# process id afterwards; the test finds the display in the file
# TARNWICK_XVFB_STATE names, and carries the label "display". One server per
# program, because the tests move the pointer and the focus with xdotool: two
# programs on one server at once moved each other's pointer. With CI set, a
# test that cannot open the display fails instead of skipping.
function(tarnwick_display_tests test)
  set(state ${CMAKE_BINARY_DIR}/xvfb-${test}.state)
  set(script ${CMAKE_SOURCE_DIR}/tests/x11/xvfb.sh)
  add_test(NAME xvfb_start_${test} COMMAND sh ${script} start ${state})
  add_test(NAME xvfb_stop_${test} COMMAND sh ${script} stop ${state})
  set_tests_properties(xvfb_start_${test} PROPERTIES FIXTURES_SETUP xvfb_${test} LABELS display)
  set_tests_properties(xvfb_stop_${test} PROPERTIES FIXTURES_CLEANUP xvfb_${test} LABELS display)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED xvfb_${test} LABELS display)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "TARNWICK_XVFB_STATE=${state}")
endfunction()

# The environment of every GoogleTest program's run (an entry that runs a
# part of a program on its own takes it too).
set(TARNWICK_TEST_ENVIRONMENT
    "TARNWICK_TEST=1;LC_ALL=C.UTF-8;TARNWICK_SOURCE_DIR=${CMAKE_SOURCE_DIR};TARNWICK_MODAL_LIMIT=120")

function(tarnwick_tests name)
  cmake_parse_arguments(ARG "OPTIMIZED;OWN_PCH" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(TARNWICK_TSAN)
    set(kept)
    foreach(src IN LISTS srcs)
      if(NOT src MATCHES "Test\\.cpp$")
        list(APPEND kept ${src})
        continue()
      endif()
      file(STRINGS ${src} hits REGEX "TEST(_F|_P)?\\([A-Za-z0-9_]+, *[A-Za-z0-9_]*${TARNWICK_TSAN_TEST_PATTERN}|TEST(_F|_P)?\\([A-Za-z0-9_]*${TARNWICK_TSAN_TEST_PATTERN}[A-Za-z0-9_]*,")
      if(hits)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  add_executable(${name} ${srcs})
  # Batched test sources: most of a test source's compile time is the
  # library's headers, which a batch reads once, and the code of the templates
  # its sources share (the assertion macros' printers and comparisons, the
  # library's inline functions), which a batch generates once: 16 sources a
  # batch compile in about a sixth less time than two batches of 8.
  if(TARNWICK_UNITY)
    tarnwick_unity_batches(${name} 16 "${srcs}" "${TARNWICK_TEST_UNITY_ALONE}")
    # A test class whose base names a file-local type is file-local anyway;
    # in a batch the compiler sees the type as a header's and warns.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/library ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  # GoogleTest's header is most of a small test file's compile time.
  if(ARG_OPTIMIZED OR ARG_OWN_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  else()
    tarnwick_test_pch_owner()
    target_precompile_headers(${name} REUSE_FROM tarnwick_test_pch)
  endif()
  if(NOT ARG_OPTIMIZED)
    target_compile_options(${name} PRIVATE ${TARNWICK_TEST_FLAGS})
  endif()
  tarnwick_add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TARNWICK_TEST_ENVIRONMENT}" TIMEOUT 600)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/TarnwickImages.cmake)
