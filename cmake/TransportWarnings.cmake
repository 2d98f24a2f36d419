# Strict warnings for the project's own targets; a warning in our code is a
# build failure where TRANSPORT_WERROR is on (as in CI).
option(TRANSPORT_WERROR "Treat warnings as errors" OFF)

function(transport_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wsign-conversion -Wold-style-cast)
  if(TRANSPORT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
