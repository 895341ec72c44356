# Folders in build order; a folder takes part once it has a CMakeLists.txt.
set(TARNWICK_SUBSYSTEM_DIRS
  library/platform
  library/core
  library/system
  library/net
  library/params
  library/dsp/kernels
  library/modulation/envelope
  library/dsp
  library/gui/analysis
  library/midi
  library/modulation
  library/plugin
  library/dsp/modules
  library/graphics
  library/graphics/raster
  library/windows
  library/gui
  library/editor
  library/presets
  library/files
  library/hosts/vst2
  library/hosts/vst3
  library/hosts/aax
  product
  library/graphics/icons
  library/gui/styles
  library/modulation/generator
  library/graphics/audio
  library/gui/geometry
  library/modulation/modulator
)

# tarnwick_library(<target> [DEPS <targets>...] [SOURCES <extra files>...])
# One static library from every .cpp of the calling folder (not its sub-folders).
function(tarnwick_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${srcs} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/library)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
endfunction()

# The test programs and test names that the ThreadSanitizer tree runs
# (tools/test-tsan.sh): it builds only the test sources that hold such a test,
# with their helpers.
set(TARNWICK_TSAN_TEST_DIRS tests/core tests/system tests/plugin tests/modulation/generator)
set(TARNWICK_TSAN_TEST_PATTERN "(Lock|Critical|Event|Thread|Semaphore|Random|Concurren|Scratch|AnotherThread|LockIsHeld)")

# tarnwick_tests(<name> [OPTIMIZED] DEPS <targets>...)
# One GoogleTest program from every *.cpp of the calling tests/ folder. In the
# sanitized tree test sources compile at -O0 (most of the tree's compile time is
# theirs, and the code they test is still optimised); OPTIMIZED keeps -O1 for
# tests whose own reference loops are heavy.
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
  if(TARNWICK_SANITIZE)
    target_compile_options(tarnwick_test_pch PRIVATE -O0)
  endif()
endfunction()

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
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/library ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  # GoogleTest's header is most of a small test file's compile time.
  if(ARG_OPTIMIZED OR ARG_OWN_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  else()
    tarnwick_test_pch_owner()
    target_precompile_headers(${name} REUSE_FROM tarnwick_test_pch)
  endif()
  if(TARNWICK_SANITIZE AND NOT ARG_OPTIMIZED)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "TARNWICK_TEST=1;LC_ALL=C.UTF-8;TARNWICK_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 600)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/TarnwickImages.cmake)
