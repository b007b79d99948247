# Precompiled headers: the JUCE module headers the project includes, GoogleTest and the
# standard headers, parsed once per kind of target instead of in every source file.
option(TW_PCH "Precompile the JUCE, GoogleTest and standard headers" ON)
set(TW_PCH_HEADERS
  <juce_core/juce_core.h>
  <juce_events/juce_events.h>
  <juce_data_structures/juce_data_structures.h>
  <juce_graphics/juce_graphics.h>
  <juce_gui_basics/juce_gui_basics.h>
  <juce_audio_basics/juce_audio_basics.h>
  <juce_audio_processors/juce_audio_processors.h>
  <algorithm> <array> <atomic> <cmath> <complex> <cstdint> <functional> <limits>
  <map> <memory> <mutex> <numbers> <string> <thread> <utility> <vector>)

# tw_test_code_flags(target): in the sanitizer build the sanitizers watch the product's
# libraries, which every test calls; a test program's own files compile without them (two
# and a half times faster to build, and the signal analysis in the tests runs at full
# speed). TW_ASAN_RUNTIME tells those files that the sanitizer runtime is linked in (its
# allocator and leak checker are there).
function(tw_test_code_flags target)
  if(TW_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_compile_definitions(${target} PRIVATE TW_ASAN_RUNTIME=1)
  endif()
endfunction()

# tw_sample_loop_sources(target [SOURCES...]): files of per-sample loops (without SOURCES, every
# file of target) that keep their state in locals shared with inlined lambdas. AddressSanitizer's
# scope checks keep each such local in memory, with a check at every use: the sanitizer tests that
# play the amps took a third longer, and the circuit kernel parts two fifths longer to compile. In
# the sanitizer build these files go without the scope checks; the heap, global and stack-bounds
# checks and UndefinedBehaviorSanitizer stay.
function(tw_sample_loop_sources target)
  if(TW_SANITIZE AND NOT ARGN)
    target_compile_options(${target} PRIVATE -fno-sanitize-address-use-after-scope)
  elseif(TW_SANITIZE)
    list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                 -fno-sanitize-address-use-after-scope)
  endif()
endfunction()

# tw_use_pch(name KIND)
#   KIND is lib (static libraries), test or bench (programs). One header per kind is
#   compiled by a small object library with the same flags and reused by every target
#   of that kind: GCC takes a precompiled header only where the code generation flags
#   (-fPIC for libraries, -fPIE for programs) and the macros it uses are the same,
#   and otherwise parses the headers as if there were none.
#   Only targets that see JUCE's headers and settings take part.
function(tw_use_pch name kind)
  if(NOT TW_PCH)
    return()
  endif()
  set(owner tw_pch_${kind})
  if(NOT TARGET ${owner})
    set(headers ${TW_PCH_HEADERS})
    set(deps tw_juce)
    if(kind STREQUAL "test")
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
      list(APPEND deps GTest::gtest GTest::gmock)
    elseif(kind STREQUAL "bench")
      list(APPEND headers <benchmark/benchmark.h>)
      list(APPEND deps benchmark::benchmark)
    endif()
    set(stub "${PROJECT_BINARY_DIR}/tw_pch/${kind}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Owner of the shared precompiled header.\n")
    add_library(${owner} OBJECT "${stub}")
    target_link_libraries(${owner} PRIVATE ${deps})
    if(NOT kind STREQUAL "lib")
      # Compiled as the programs are.
      set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
    if(kind STREQUAL "test")
      tw_test_code_flags(${owner})
    endif()
  endif()
  target_precompile_headers(${name} REUSE_FROM ${owner})
endfunction()

# True when name or one of the targets in ARGN is JUCE or a library made with tw_add_library
# over it.
function(tw_sees_juce out)
  get_property(juceTargets GLOBAL PROPERTY TW_JUCE_TARGETS)
  set(result OFF)
  foreach(dep IN LISTS ARGN)
    if(dep STREQUAL "tw_juce" OR dep IN_LIST juceTargets)
      set(result ON)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# tw_add_library(name SOURCES ... [DEPS ...])
#   A static library of one subsystem folder; its folder is the public include root
#   (include as "common/archive/jSimpleArchive.h" from the project root).
function(tw_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tw_sees_juce(juce ${ARG_DEPS})
  if(juce)
    set_property(GLOBAL APPEND PROPERTY TW_JUCE_TARGETS ${name})
    tw_use_pch(${name} lib)
  endif()
endfunction()

# tw_link_catalogue(name DEPS...)
#   A test or benchmark program that links the circuit framework or the engine also
#   links the catalogue of all circuit families (common/catalogue), so that
#   registerAllCircuitTypes and the engine find every type, as in the deliverables.
function(tw_link_catalogue name)
  if(TARGET tw_catalogue AND ("tw_circuits" IN_LIST ARGN OR "tw_engine" IN_LIST ARGN))
    target_link_libraries(${name} PRIVATE tw_catalogue)
  endif()
endfunction()

# tw_add_test(name SOURCES ... [DEPS ...])
#   One GoogleTest program per area, registered test by test with CTest. With
#   TW_UNITY_TESTS=N its files are compiled N at a time as one (the CI builds: most of a
#   test file's compile time is the headers it shares with its neighbours); the files in
#   TW_UNITY_ALONE (tests/CMakeLists.txt) compile on their own.
set(TW_UNITY_TESTS 0 CACHE STRING "Compile each test program's files this many at a time as one (0: each alone)")
# RESOURCE_LOCK names a resource the program's shards must not use at the same time.
function(tw_add_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tw_test_main GTest::gtest GTest::gmock)
  tw_link_catalogue(${name} ${ARG_DEPS})
  # Every test program links tw_test_main and through it JUCE.
  tw_use_pch(${name} test)
  tw_test_code_flags(${name})
  if(TW_UNITY_TESTS GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TW_UNITY_TESTS})
    # A fixture in a file's anonymous namespace is no header's once the file is included.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    foreach(source IN LISTS ARG_SOURCES)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}/tests" "${path}")
      if(path IN_LIST TW_UNITY_ALONE)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  tw_register_gtests(${name} RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  if(TW_TEST_OBJECTS_FROM)
    # At the end of the folder, once its definitions and further files are given.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tw_take_test_objects [[${name}]])")
  endif()
endfunction()

# tw_test_build_path(out path): the C++ expression of path, a file or folder in this build
# folder, for a test program's definitions (tests/support/buildpath.h): relative to the build
# folder of the program that runs, so the same text in every build folder.
function(tw_test_build_path out path)
  file(RELATIVE_PATH relative "${PROJECT_BINARY_DIR}" "${path}")
  if(relative MATCHES "^[.][.]/")
    message(FATAL_ERROR "${path} is not in the build folder")
  endif()
  set(${out} "testBuildPath(\"${relative}\")" PARENT_SCOPE)
endfunction()
# tw_test_program_path(out target): the same for a program this build makes.
function(tw_test_program_path out target)
  get_target_property(runtime ${target} RUNTIME_OUTPUT_DIRECTORY)
  get_target_property(name ${target} OUTPUT_NAME)
  if(runtime OR name)
    message(FATAL_ERROR "${target} is placed by its own properties: name it with $<TARGET_FILE:${target}>")
  endif()
  get_target_property(dir ${target} BINARY_DIR)
  tw_test_build_path(path "${dir}/${target}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# TW_TEST_OBJECTS_FROM: a Release build folder of these sources, built before this build is
# configured. A test program's own files compile without the sanitizers in the sanitizer build
# (tw_test_code_flags), as they do there, so a program whose definitions read the same in both
# (tw_test_build_path) links that build's objects of its files instead of compiling them again.
# The files in TW_TEST_OWN_FILES (tests/CMakeLists.txt) compile here: they know whether the
# sanitizer runtime is linked in. A program compiles its files when the objects there are not
# exactly those of its files.
set(TW_TEST_OBJECTS_FROM "" CACHE PATH "A Release build folder whose test objects the sanitizer build's test programs link")
function(tw_take_test_objects name)
  get_target_property(defs ${name} COMPILE_DEFINITIONS)
  foreach(def IN LISTS defs)
    string(FIND "${def}" "${PROJECT_BINARY_DIR}" inBuild)
    string(FIND "${def}" "$<" generated)
    if(inBuild GREATER -1 OR generated GREATER -1)
      return()
    endif()
  endforeach()
  get_target_property(sources ${name} SOURCES)
  file(RELATIVE_PATH bin "${PROJECT_BINARY_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
  set(dir "${TW_TEST_OBJECTS_FROM}/${bin}/CMakeFiles/${name}.dir")
  set(objects "")
  set(ownObjects "")
  set(own "")
  set(batched 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH fromTests "${PROJECT_SOURCE_DIR}/tests" "${path}")
    # the object CMake makes of the file: its path from this folder, ".." as "__"
    file(RELATIVE_PATH object "${CMAKE_CURRENT_SOURCE_DIR}" "${path}")
    string(REPLACE "../" "__/" object "${object}")
    set(object "${dir}/${object}.o")
    if(fromTests IN_LIST TW_TEST_OWN_FILES)
      list(APPEND own "${source}")
      list(APPEND ownObjects "${object}")
    elseif(TW_UNITY_TESTS GREATER 0 AND NOT fromTests IN_LIST TW_UNITY_ALONE)
      math(EXPR batched "${batched} + 1")
    else()
      list(APPEND objects "${object}")
    endif()
  endforeach()
  if(batched GREATER 0)
    math(EXPR last "(${batched} + ${TW_UNITY_TESTS} - 1) / ${TW_UNITY_TESTS} - 1")
    foreach(i RANGE ${last})
      list(APPEND objects "${dir}/Unity/unity_${i}_cxx.cxx.o")
    endforeach()
  endif()
  # none missing, none left over
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${dir}/*.o")
  if(ownObjects)
    list(REMOVE_ITEM found ${ownObjects})
  endif()
  list(SORT found)
  set(expected ${objects})
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(STATUS "${name} compiles its files: the objects in ${dir} are not those of its files")
    return()
  endif()
  set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
  set_property(TARGET ${name} PROPERTY SOURCES ${own} ${objects})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

# tw_register_gtests(program [LABELS ...]): one ctest test per test case, or, with
# TW_TEST_SHARDS=N, N ctest tests per program, each running a gtest shard. Sharding is for
# the sanitizer build, where starting a test program costs most of a short test's time.
set(TW_TEST_SHARDS 0 CACHE STRING "Run each test program as this many gtest shards (0: one ctest test per test case)")
# The test programs with the longest shards (seconds of the longest shard in the sanitizer
# build): CTest starts them first in a build folder that has no timings of its own yet, so
# they make no tail.
set(TW_TEST_COST_HINTS tw_tests_engine_netlists_builtin=315 tw_tests_netlist_modules=121 tw_tests_vork=98
    tw_tests_ui_controls=96 tw_tests_default_rig=77 tw_tests_moldaven=48 tw_tests_belvotrix_hosted=40
    tw_tests_belvotrix_clonefit_ampclone=35 tw_tests_belvotrix_app_processor=25 tw_tests_belvotrix_clonefit=21
    tw_tests_editor=100 tw_tests_digital=19 tw_tests_netlists_fidelity=16 tw_tests_belvotrix_wizards=12
    tw_tests_belvotrix_capture=12 tw_tests_presets=9)
# Test suites that run as one ctest test of their own, beside the program's shards: their
# tests share one long measurement (the factory bank played at two levels; one Ardour session
# built, reopened and exported), which a shard would make again for each of its tests.
# Started first.
set(TW_TEST_ALONE tw_tests_default_rig=FactoryBankSound.* tw_tests_daw=ArdourSession.*)
# Sharded test programs run side by side; each runs on a virtual display of its own when Xvfb is
# there, so no other program's window takes the focus from a menu a test is measuring.
find_program(TW_XVFB Xvfb)
if(TW_XVFB)
  set(TW_TEST_LAUNCHER bash "${PROJECT_SOURCE_DIR}/scripts/own-display.sh")
else()
  set(TW_TEST_LAUNCHER "")
endif()
function(tw_register_gtests name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LABELS" ${ARGN})
  set(environment "TW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(TW_TEST_SHARDS GREATER 0)
    math(EXPR last "${TW_TEST_SHARDS} - 1")
    set(cost 1)
    foreach(hint ${TW_TEST_COST_HINTS})
      if(hint MATCHES "^${name}=([0-9]+)$")
        set(cost ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(alone "")
    foreach(entry ${TW_TEST_ALONE})
      if(entry MATCHES "^${name}=(.+)$")
        set(alone "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    set(shardFilter "")
    if(alone)
      set(shardFilter ";GTEST_FILTER=-${alone}")
      add_test(NAME ${name}.alone COMMAND ${TW_TEST_LAUNCHER} $<TARGET_FILE:${name}>)
      # A suite renamed away would leave it running nothing: that fails.
      set_tests_properties(${name}.alone PROPERTIES COST 1000 ENVIRONMENT "${environment};GTEST_FILTER=${alone}"
        FAIL_REGULAR_EXPRESSION "Running 0 tests")
      if(ARG_LABELS)
        set_tests_properties(${name}.alone PROPERTIES LABELS "${ARG_LABELS}")
      endif()
      if(ARG_RESOURCE_LOCK)
        set_tests_properties(${name}.alone PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
      endif()
    endif()
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${TW_TEST_LAUNCHER} $<TARGET_FILE:${name}>)
      set_tests_properties(${name}.shard${shard} PROPERTIES COST ${cost}
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${TW_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}${shardFilter}")
      if(ARG_LABELS)
        set_tests_properties(${name}.shard${shard} PROPERTIES LABELS "${ARG_LABELS}")
      endif()
      if(ARG_RESOURCE_LOCK)
        set_tests_properties(${name}.shard${shard} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
      endif()
    endforeach()
  elseif(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# tw_add_bench(name SOURCES ... [DEPS ...])
function(tw_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  tw_link_catalogue(${name} ${ARG_DEPS})
  tw_sees_juce(juce ${ARG_DEPS})
  if(juce)
    tw_use_pch(${name} bench)
  endif()
endfunction()
