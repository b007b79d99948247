# tw_add_library(name SOURCES ... [DEPS ...])
#   A static library of one subsystem folder; its folder is the public include root
#   (include as "common/archive/jSimpleArchive.h" from the project root).
function(tw_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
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
#   One GoogleTest program per area, registered test by test with CTest.
function(tw_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tw_test_main GTest::gtest GTest::gmock)
  tw_link_catalogue(${name} ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tw_add_bench(name SOURCES ... [DEPS ...])
function(tw_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  tw_link_catalogue(${name} ${ARG_DEPS})
endfunction()
