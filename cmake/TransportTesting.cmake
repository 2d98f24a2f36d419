# transport_add_test(<name> SOURCES <files>... LIBRARIES <targets>... [PROPERTIES ...])
#
# Adds a test executable built from SOURCES, linked with LIBRARIES, and
# registers it with CTest under <name>. PROPERTIES are CTest test properties.
find_package(GTest REQUIRED)

function(transport_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;PROPERTIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  transport_set_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
