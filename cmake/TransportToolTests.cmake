# Tests that need tools beyond the build's (X servers, the Debian package
# tools), built where they are wanted: an option that is a cache entry, ON
# (the tools must be there: a missing one stops the configure, naming it),
# AUTO (the default: the tests where the tools are found, skipped with one
# line otherwise) or OFF.

# Declares the option: transport_tool_tests_option(<option> <what the tests are>)
function(transport_tool_tests_option option what)
  set(${option} AUTO CACHE STRING "${what}: ON (the tools must be there), AUTO (where they are found) or OFF")
  set_property(CACHE ${option} PROPERTY STRINGS ON AUTO OFF)
endfunction()

# Sets <result> to whether the tests are built. Each tool is looked for as
# TOOL_<name> (spelt as MAKE_C_IDENTIFIER spells it); MISSING names what the
# caller found missing itself:
# transport_tool_tests(<result> <option> <what> <setup part> TOOLS <program>... [MISSING <thing>...])
function(transport_tool_tests result option what part)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "TOOLS;MISSING")
  set(${result} FALSE PARENT_SCOPE)
  if(NOT ${option})
    return()
  endif()
  set(missing ${arg_MISSING})
  foreach(tool ${arg_TOOLS})
    string(MAKE_C_IDENTIFIER "TOOL_${tool}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing AND ${option} STREQUAL "AUTO")
    list(JOIN missing ", " missing)
    message(STATUS "Skipping the ${what}; missing: ${missing} (scripts/setup.sh ${part})")
  elseif(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "Missing for the ${what}: ${missing}. Run scripts/setup.sh ${part}, "
      "or configure with -D${option}=AUTO or OFF.")
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()
