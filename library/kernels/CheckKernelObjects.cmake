# Fails when a kernel build's objects step outside their build:
#  - an SSE2 object that uses ymm or zmm registers, an AVX2 object that uses zmm;
#  - a global or weak symbol defined outside the build's namespace (the linker
#    could pick an AVX copy of a shared inline function for baseline callers).
# Arguments: OBJDUMP, NM, STAMP, and the objects of each build in sse2, avx2 and
# avx512 (separated by "|").

cmake_minimum_required(VERSION 3.25)

set(failures "")

function(check_registers build objects forbidden)
  # One objdump run for all of a build's objects (each run costs most of a
  # second before it reads anything), filtered by grep down to the object
  # headers ("<object>:     file format ...") and the offending instructions.
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${objects}
                  COMMAND grep -E "(file format|%(${forbidden})[0-9]+)"
                  OUTPUT_VARIABLE listing RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on the ${build} objects")
  endif()
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(object "")
  set(reported "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(.*):[ \t]+file format")
      set(object "${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "" AND NOT object STREQUAL reported)
      set(failures "${failures}\n${build} object ${object} uses a wider register: ${line}")
      set(reported "${object}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(check_symbols build objects)
  string(LENGTH ${build} length)
  # One nm run for all of a build's objects: each run costs most of a second
  # before it reads anything. nm heads each object's symbols with "<object>:".
  execute_process(COMMAND ${NM} --defined-only --extern-only ${objects}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on the ${build} objects")
  endif()
  list(GET objects 0 object)
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^(.*):$")
      set(object "${CMAKE_MATCH_1}")
      continue()
    endif()
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    # The compiler's own reference to the exception personality routine
    # (instrumented builds emit it): data, no code of ours.
    if(name STREQUAL "DW.ref.__gxx_personality_v0")
      continue()
    endif()
    # AddressSanitizer's one-definition indicator of a global variable: a data
    # byte named after the variable, which is checked in its place.
    string(REGEX REPLACE "^__odr_asan\\." "" name "${name}")
    # Itanium mangling of anything nested in the namespace: functions, local
    # entities (lambdas), guard variables, type information.
    if(NOT name MATCHES "^_Z(T[VIS]|GV|TH|TW)?Z?N[rVKRO]*${length}${build}")
      set(failures "${failures}\n${build} object ${object} defines ${name} outside namespace ${build}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(build sse2 avx2 avx512)
  string(REPLACE "|" ";" ${build} "${${build}}")
  list(FILTER ${build} EXCLUDE REGEX "^$")
  if("${${build}}" STREQUAL "")
    message(FATAL_ERROR "no objects given for ${build}")
  endif()
endforeach()

check_registers(sse2 "${sse2}" "ymm|zmm")
check_registers(avx2 "${avx2}" "zmm")
check_symbols(sse2 "${sse2}")
check_symbols(avx2 "${avx2}")
check_symbols(avx512 "${avx512}")

if(failures)
  message(FATAL_ERROR "Kernel build check failed:${failures}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "ok\n")
endif()
