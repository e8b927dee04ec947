# cmake -DMAN=<man> -DPAGE=<page.1> -P CheckManualPage.cmake
# Renders a manual page as man does and fails on a warning or on a page
# without its NAME, SYNOPSIS and DESCRIPTION sections.
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8 ${MAN} --warnings -l ${PAGE}
                OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "man -l ${PAGE} failed (${rc}): ${warnings}")
endif()
if(warnings)
  message(FATAL_ERROR "man -l ${PAGE} warns: ${warnings}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION)
  if(NOT text MATCHES "\n${section}\n")
    message(FATAL_ERROR "${PAGE} renders without a ${section} section:\n${text}")
  endif()
endforeach()
