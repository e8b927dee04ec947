# cmake -DPROGRAM=<file> -DFORBIDDEN=<name;name> -P CheckLinkedLibraries.cmake
# Fails when the program needs a shared library whose name starts with one of
# the forbidden names (read from its dynamic section, as the loader does).
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "no shared libraries listed for ${PROGRAM}: the check would prove nothing")
endif()
foreach(entry IN LISTS needed)
  foreach(name IN LISTS FORBIDDEN)
    if(entry MATCHES "\\[${name}")
      message(FATAL_ERROR "${PROGRAM} links ${entry}")
    endif()
  endforeach()
endforeach()
message(STATUS "${PROGRAM}: ${needed}")
