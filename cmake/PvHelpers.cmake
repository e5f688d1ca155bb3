# Build helpers shared by every folder.

set(PV_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets)

# The hang bound of every wait in the tests (platform/ui/HangBound.h) and the
# watch over a whole case or screen script, that many bounds long
# (tests/support/HangWatch.h), read from the lines the code compiles: ctest's
# time-out of a screen case or script lies a margin beyond the watch, so that
# a hang ends with the name of what hung and the logs, never with ctest's bare
# "Timeout".
function(pv_read_constant file name out)
  file(STRINGS "${CMAKE_SOURCE_DIR}/${file}" line REGEX "^inline constexpr int ${name} = [0-9]+;")
  string(REGEX REPLACE "^.* = ([0-9]+).*$" "\\1" value "${line}")
  if(NOT value MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no ${name} in ${file}")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()
pv_read_constant(platform/ui/HangBound.h kTestHangMs PV_HANG_MS)
pv_read_constant(tests/support/HangWatch.h kTestWatchHangs PV_WATCH_HANGS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/platform/ui/HangBound.h" "${CMAKE_SOURCE_DIR}/tests/support/HangWatch.h")
math(EXPR PV_SCREEN_TIMEOUT "${PV_WATCH_HANGS} * ${PV_HANG_MS} / 1000 + 60")

# How the tests' own code is compiled: unoptimised, in about a third of the
# time -O2 takes with the sanitizers, and in a sanitizer build with
# AddressSanitizer only (UBSan's checks made each unit a fifth slower again).
# A test spends its time in the libraries it checks, which keep -O2 and both
# sanitizers.
set(PV_TEST_CODE_OPTIONS -O0)
if(PICTAVIO_SANITIZE)
  list(APPEND PV_TEST_CODE_OPTIONS -fno-sanitize=undefined)
endif()

# One precompiled header of Qt and the standard library, reused by every target
# so that it is compiled once per build; the tests' own code has a second one
# (a precompiled header serves only units compiled with its options).
function(pv_setup_pch)
  pv_make_pch(pv_pch "")
  if(PICTAVIO_TESTS)
    pv_make_pch(pv_test_pch "${PV_TEST_CODE_OPTIONS}")
  endif()
endfunction()

# A target of test code: the tests' options and their precompiled header.
function(pv_test_code target)
  target_compile_options(${target} PRIVATE ${PV_TEST_CODE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM pv_test_pch)
endfunction()

# A bench's or fuzz target's own code: in the sanitizer test build, where a
# bench only runs once and a fuzz target only replays its corpus, it is
# compiled as the tests' code is (the libraries it measures or feeds keep
# every check); elsewhere as the libraries are.
function(pv_check_only_code target)
  if(PICTAVIO_SANITIZE AND PICTAVIO_TESTS)
    pv_test_code(${target})
  else()
    pv_use_pch(${target})
  endif()
endfunction()

function(pv_make_pch target options)
  add_library(${target} STATIC "${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp")
  target_link_libraries(${target} PUBLIC ${PV_QT_LIBS})
  target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pv_pch.h")
  if(options)
    target_compile_options(${target} PRIVATE ${options})
  endif()
  # ccache hashes a precompiled header's bytes, which hold the build's absolute
  # paths, so two checkouts would never share an object. A checksum of what
  # the header is made of, beside it, lets them share when ccache is told to
  # read it (build.sh does).
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  file(SHA256 "${CMAKE_SOURCE_DIR}/cmake/pv_pch.h" header_sum)
  string(SHA256 pch_sum "${header_sum} ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${Qt6_VERSION} \
${CMAKE_BUILD_TYPE} ${PICTAVIO_SANITIZE} ${PICTAVIO_LIBFUZZER} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} ${options}")
  file(WRITE "${CMAKE_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.gch.sum" "${pch_sum}\n")
endfunction()

function(pv_use_pch target)
  target_precompile_headers(${target} REUSE_FROM pv_pch)
endfunction()

# The moc step only reruns for headers it has seen before, so a header that
# arrives later (a merge, a new class) would never be scanned in an existing
# build folder: when a target's header list changes, drop the step's stamp so
# that it runs again.
function(pv_moc_follows_new_headers name srcs)
  set(headers ${srcs})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.txt")
  set(old_headers "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old_headers)
  endif()
  if(NOT old_headers STREQUAL "${headers}")
    file(WRITE "${list_file}" "${headers}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
endfunction()

# pv_library(NAME [DEPS lib...]): a static library of the .cpp files of the
# calling folder. Includes are written from the source root
# ("platform/base/Streams.h").
function(pv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
      "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  endif()
  add_library(${name} STATIC ${srcs})
  pv_moc_follows_new_headers(${name} "${srcs}")
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${PV_QT_LIBS} ${ARG_DEPS})
  pv_use_pch(${name})
endfunction()

# pv_test(NAME LIBS lib... [SOURCES ...]): one GoogleTest binary of the calling
# folder's .cpp files, with the shared test main.
function(pv_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  add_executable(${name} ${srcs} "${CMAKE_SOURCE_DIR}/tests/support/TestDataDir.cpp")
  pv_moc_follows_new_headers(${name} "${srcs}")
  # The data folder when PV_TEST_DATA is not set: the binary run directly.
  target_compile_definitions(${name} PRIVATE PV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE pv_test_main ${ARG_LIBS})
  pv_test_code(${name})
  # One variable only: the discovery passes the properties on as a flat list,
  # where a second "NAME=value" would be taken for a property name.
  # A case run alone leaves the leak check to the binary's whole run
  # (tests/support/TestMain.cpp).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" EXTRA_ARGS --no-leak-check
    PROPERTIES ENVIRONMENT "PV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
  pv_whole_test(${name} ENVIRONMENT "PV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# pv_whole_test(TARGET [ENVIRONMENT var=value] [TIMEOUT s] [SKIP_RETURN_CODE n]):
# a test binary whose cases ctest runs one by one also runs whole, every case
# in one process, as "whole:TARGET". A case that passes alone but fails after
# another one left something behind in the process (a registration, the
# clipboard, settings, the environment) fails there. A target with a
# CROSSCOMPILING_EMULATOR (a screen of its own) runs whole through it.
function(pv_whole_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SKIP_RETURN_CODE" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 3000)
  endif()
  get_target_property(launcher ${name} CROSSCOMPILING_EMULATOR)
  if(NOT launcher)
    set(launcher "")
  endif()
  add_test(NAME whole:${name} COMMAND ${launcher} $<TARGET_FILE:${name}>
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  # A whole run takes minutes where a case takes a second: it starts first,
  # even where ctest has no times of an earlier run (a fresh clone), so that it
  # does not end the run alone.
  set_tests_properties(whole:${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${ARG_ENVIRONMENT}" COST 100)
  if(ARG_SKIP_RETURN_CODE)
    set_tests_properties(whole:${name} PROPERTIES SKIP_RETURN_CODE ${ARG_SKIP_RETURN_CODE})
  endif()
endfunction()

# pv_screen_gtest(TARGET ENVIRONMENT var=value): a GoogleTest binary whose
# cases each run on a virtual X screen of their own (tests/support/on-xvfb.sh)
# as "xvfb:CASE", side by side with their own time limits, and whole as
# "whole:TARGET". A missing Xvfb skips them (exit 77), unless every tool is
# required (PV_REQUIRE_TOOLS). One variable only, as in pv_test.
function(pv_screen_gtest name)
  cmake_parse_arguments(ARG "" "ENVIRONMENT" "" ${ARGN})
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/support/on-xvfb.sh")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "xvfb:" EXTRA_ARGS --no-leak-check
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${PV_SCREEN_TIMEOUT} ENVIRONMENT "${ARG_ENVIRONMENT}")
  pv_whole_test(${name} SKIP_RETURN_CODE 77 ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# pv_screen_test(NAME SCRIPT file [ARGS arg...] [SCREEN WxHxD]): a
# screen test, the shell script of the calling folder run with its arguments on
# an X server of its own (tests/support/on-xvfb.sh; 1024x768x24 unless SCREEN
# says otherwise). Its work folder lies in the build folder (PV_WORK_DIR,
# tests/support/screen-test.sh), so that a test killed at its time-out leaves
# nothing in the temp folder. A missing tool skips it (exit 77), unless
# PV_REQUIRE_TOOLS is set in the environment, as ./build.sh test sets it. The
# time-out lies beyond the script's own watch (PV_SCREEN_TIMEOUT), which says
# where it hung.
function(pv_screen_test name)
  cmake_parse_arguments(ARG "" "SCRIPT;SCREEN" "ARGS" ${ARGN})
  set(environment "PV_WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/work/${name}")
  if(ARG_SCREEN)
    list(APPEND environment "PV_SCREEN=${ARG_SCREEN}")
  endif()
  add_test(NAME ${name}
    COMMAND sh "${CMAKE_SOURCE_DIR}/tests/support/on-xvfb.sh" sh "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT}" ${ARG_ARGS})
  # Screen tests take a minute or more: they start early, as whole runs do.
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${PV_SCREEN_TIMEOUT} ENVIRONMENT "${environment}" COST 50)
endfunction()

# pv_fuzz(NAME SOURCE file LIBS lib...): a fuzz target. It always builds as a
# plain program that replays the files given on its command line (and is run
# over its corpus folder by the tests); with clang it also builds for libFuzzer.
function(pv_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE} "${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  pv_check_only_code(${name})
  if(PICTAVIO_LIBFUZZER)
    add_executable(${name}_libfuzzer ${ARG_SOURCE})
    target_link_libraries(${name}_libfuzzer PRIVATE ${ARG_LIBS})
    target_include_directories(${name}_libfuzzer PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_options(${name}_libfuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_libfuzzer PRIVATE -fsanitize=fuzzer)
  endif()
  if(PICTAVIO_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
    add_test(NAME fuzz_replay_${name}
      COMMAND ${name} "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
    set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# The library target of a source folder: "Src/Editor/System" -> src_editor_system.
function(pv_dir_target dir out)
  string(REPLACE "/" "_" t "${dir}")
  string(TOLOWER "${t}" t)
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

# The library targets of every code folder that exists (the tools' folder
# is a program, not a library).
function(pv_code_libraries out)
  set(libs "")
  foreach(dir IN LISTS PV_CODE_DIRS)
    pv_dir_target("${dir}" t)
    if(TARGET ${t} AND NOT t STREQUAL "tools_pvtool")
      list(APPEND libs ${t})
    endif()
  endforeach()
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()

# pv_version_block(TARGET DESCRIPTION text COMMENTS text): builds the program's
# version strings into it (read back by TVersionInfo, kits/controls). The
# fields come from the project's version and the fixed names of the product.
function(pv_version_block target)
  cmake_parse_arguments(ARG "" "DESCRIPTION;COMMENTS" "" ${ARGN})
  set(fields
    CompanyName "quorix"
    FileDescription "${ARG_DESCRIPTION}"
    FileVersion "${PROJECT_VERSION}"
    InternalName "${target}"
    LegalCopyright "Copyright (C) quorix"
    LegalTradeMarks ""
    OriginalFileName "${target}"
    ProductName "Pictavio"
    ProductVersion "${PROJECT_VERSION}"
    Comments "${ARG_COMMENTS}")
  set(body "  \"PVVI\" \"\\0\"")
  list(LENGTH fields n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET fields ${i} key)
    list(GET fields ${j} value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(APPEND body "\n  \"StringFileInfo\\\\040904E4\\\\${key}\" \"\\0\" \"${value}\" \"\\0\"")
  endforeach()
  set(PV_VB_PROGRAM "${target}")
  set(PV_VB_BODY "${body}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionBlock.cpp")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/VersionBlock.cpp.in" "${out}" @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()
