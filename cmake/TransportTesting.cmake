# transport_add_test(<name> SOURCES <files>... LIBRARIES <targets>... [PROPERTIES ...])
#
# Adds a test executable built from SOURCES, linked with LIBRARIES, and
# registers it with CTest under <name>. PROPERTIES are CTest test properties;
# TIMEOUT is TRANSPORT_TEST_TIMEOUT seconds unless they set another, so that
# a test that hangs fails soon instead of after CTest's 1500 s.
#
# transport_test_headers(<target> HEADERS <headers>... | REUSE_FROM <target>)
#
# Precompiles the libraries' headers that a test target's sources include,
# or uses those of another target built with the same flags: most of a test's
# compile time goes to reading GoogleTest's or Qt's headers again. A
# precompiled header that does not fit the flags is a warning (CMake's
# -Winvalid-pch), an error in CI. Off with TRANSPORT_TEST_PCH=OFF.
#
# GoogleTest is the installed one, or, where TRANSPORT_GTEST_SOURCE_DIR names
# its sources (Debian's googletest package puts them in /usr/src/googletest),
# built here with the project's compiler and flags: for a cross build, or for
# flags that change the ABI, such as -mlong-double-64.
set(TRANSPORT_GTEST_SOURCE_DIR "" CACHE PATH
  "GoogleTest sources to build the tests with instead of the installed GoogleTest")
if(TRANSPORT_GTEST_SOURCE_DIR)
  add_subdirectory("${TRANSPORT_GTEST_SOURCE_DIR}/googletest"
    "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)  # GoogleTest 1.11 and later name it so themselves
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 at -O3 warns falsely in GoogleTest's string code (GCC bug 105329).
    target_compile_options(gtest PRIVATE -Wno-restrict)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

option(TRANSPORT_TEST_PCH "Precompile the headers of the tests' libraries" ON)

set(TRANSPORT_TEST_TIMEOUT 60 CACHE STRING "Seconds before a test is failed as hanging")

function(transport_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;PROPERTIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  transport_set_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${TRANSPORT_TEST_TIMEOUT} ${arg_PROPERTIES})
endfunction()

function(transport_test_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "REUSE_FROM" "HEADERS")
  if(NOT TRANSPORT_TEST_PCH)
    return()
  endif()
  if(arg_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
  endif()
endfunction()
