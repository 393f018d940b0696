# Target helpers: every folder declares its library, tests, benchmarks and fuzzers with these,
# so sources are picked up by glob and nobody edits a shared file list.

include(GoogleTest)

set(LR_WARNING_FLAGS -Wall -Wextra -Wpedantic -Werror)

# Tests and fuzz runs never see the real home folder: every XDG base directory points into the
# build tree.
set(LR_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY
  "${LR_TEST_HOME}/home" "${LR_TEST_HOME}/data" "${LR_TEST_HOME}/config"
  "${LR_TEST_HOME}/state" "${LR_TEST_HOME}/cache")
set(LR_TEST_ENVIRONMENT
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "LONGROAD_ASSETS=${LR_ROOT_DIR}/assets"
  "HOME=${LR_TEST_HOME}/home"
  "XDG_DATA_HOME=${LR_TEST_HOME}/data"
  "XDG_CONFIG_HOME=${LR_TEST_HOME}/config"
  "XDG_STATE_HOME=${LR_TEST_HOME}/state"
  "XDG_CACHE_HOME=${LR_TEST_HOME}/cache")

function(_lr_common_flags target)
  target_include_directories(${target} PRIVATE "${LR_ROOT_DIR}")
  target_compile_options(${target} PRIVATE ${LR_WARNING_FLAGS})
endfunction()

# lr_library(NAME <target> [DEPS ...] [PRIVATE_DEPS ...])
# A static library of every .cpp in the calling folder. A folder with no .cpp yet becomes an
# INTERFACE library so that its dependents still configure; the glob re-runs on the next build
# once a source appears.
function(lr_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "DEPS;PRIVATE_DEPS")
  if(NOT arg_NAME)
    message(FATAL_ERROR "lr_library: NAME is required")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${arg_NAME} STATIC ${sources})
    target_include_directories(${arg_NAME} PUBLIC "${LR_ROOT_DIR}")
    target_compile_options(${arg_NAME} PRIVATE ${LR_WARNING_FLAGS})
    target_link_libraries(${arg_NAME} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
  else()
    add_library(${arg_NAME} INTERFACE)
    target_include_directories(${arg_NAME} INTERFACE "${LR_ROOT_DIR}")
    target_link_libraries(${arg_NAME} INTERFACE ${arg_DEPS})
  endif()
endfunction()

# lr_test(NAME <exe> [LIBS ...] [SOURCES ...])
# A GoogleTest executable from SOURCES, or from every *_test.cpp of the calling folder.
function(lr_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "LIBS;SOURCES")
  if(NOT arg_NAME)
    message(FATAL_ERROR "lr_test: NAME is required")
  endif()
  set(sources ${arg_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  endif()
  if(NOT sources)
    message(STATUS "lr_test(${arg_NAME}): no *_test.cpp in ${CMAKE_CURRENT_SOURCE_DIR} yet")
    return()
  endif()
  add_executable(${arg_NAME} ${sources})
  _lr_common_flags(${arg_NAME})
  target_compile_definitions(${arg_NAME} PRIVATE LR_SOURCE_DIR="${LR_ROOT_DIR}")
  target_link_libraries(${arg_NAME} PRIVATE ${arg_LIBS} GTest::gtest_main GTest::gmock)
  # The environment is set through a launcher rather than the ENVIRONMENT property: CMake 3.25's
  # gtest_discover_tests splits a list-valued PROPERTIES entry and keeps only its first item. The
  # launcher also covers the discovery run, so no test code ever starts with the real HOME.
  set_target_properties(${arg_NAME} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${LR_TEST_ENVIRONMENT}")
  gtest_discover_tests(${arg_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# lr_bench(NAME <exe> SOURCES ... [LIBS ...])
# A Google Benchmark program; not run by ctest (scripts/bench.sh runs them). A source that has
# its own BENCHMARK_MAIN() keeps it: benchmark_main's main() is only pulled in when missing.
function(lr_bench)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "SOURCES;LIBS")
  if(NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "lr_bench: NAME and SOURCES are required")
  endif()
  add_executable(${arg_NAME} ${arg_SOURCES})
  _lr_common_flags(${arg_NAME})
  target_link_libraries(${arg_NAME} PRIVATE ${arg_LIBS} benchmark::benchmark_main)
endfunction()

# lr_fuzzer(NAME <target> SOURCES ... [LIBS ...] [CORPUS dir] [SECONDS n])
# The sources define LLVMFuzzerTestOneInput. With clang and LR_LIBFUZZER=ON it links libFuzzer;
# otherwise our deterministic driver (fuzz/driver/fuzz_driver.cpp). Either way ctest runs it for
# SECONDS (default 5) as test fuzz_<name>. CORPUS defaults to the folder's corpus/ if present.
function(lr_fuzzer)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS")
  if(NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "lr_fuzzer: NAME and SOURCES are required")
  endif()
  if(NOT arg_SECONDS)
    set(arg_SECONDS 5)
  endif()
  set(corpus "")
  if(arg_CORPUS)
    cmake_path(ABSOLUTE_PATH arg_CORPUS BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      OUTPUT_VARIABLE corpus)
  elseif(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
    set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
  endif()

  add_executable(${arg_NAME} ${arg_SOURCES})
  _lr_common_flags(${arg_NAME})
  target_link_libraries(${arg_NAME} PRIVATE ${arg_LIBS})

  set(artifacts "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}-artifacts")
  file(MAKE_DIRECTORY "${artifacts}")
  if(LR_LIBFUZZER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(${arg_NAME} PRIVATE -fsanitize=fuzzer)
    # libFuzzer adds new inputs to its first folder: give it one in the build tree so the
    # checked-in corpus is only read.
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}-corpus")
    file(MAKE_DIRECTORY "${work}")
    set(command $<TARGET_FILE:${arg_NAME}> -max_total_time=${arg_SECONDS}
      -artifact_prefix=${artifacts}/ "${work}" ${corpus})
  else()
    target_sources(${arg_NAME} PRIVATE "${LR_ROOT_DIR}/fuzz/driver/fuzz_driver.cpp")
    set(command $<TARGET_FILE:${arg_NAME}> -max_total_time=${arg_SECONDS}
      -artifact_prefix=${artifacts}/ ${corpus})
  endif()
  add_test(NAME fuzz_${arg_NAME} COMMAND ${command})
  math(EXPR timeout "${arg_SECONDS} + 120")
  set_tests_properties(fuzz_${arg_NAME} PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "${LR_TEST_ENVIRONMENT}")
endfunction()

# lr_add_subdirectories(<folder>...)
# Adds each listed folder that has a CMakeLists.txt. The check is a CONFIGURE_DEPENDS glob, so a
# folder that gains its CMakeLists.txt later joins on the next build without a manual re-run.
function(lr_add_subdirectories)
  foreach(sub IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt")
    if(found)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()

# lr_add_child_subdirectories(): adds every direct sub-folder that has a CMakeLists.txt.
function(lr_add_child_subdirectories)
  file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT found)
  foreach(list_file IN LISTS found)
    cmake_path(GET list_file PARENT_PATH child)
    add_subdirectory("${child}")
  endforeach()
endfunction()
