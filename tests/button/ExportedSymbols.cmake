# Checks that libquorvel.so exports its public API and nothing else: every
# symbol in its dynamic table belongs to a class or function that a public
# header marks QUORVEL_EXPORT (with the class's vtable, type information and
# thunks, and the namespace's meta object) or is one of the four C entry
# points; and each of those is there.
#   cmake -DLIBRARY=<libquorvel.so> -DNM=<nm> -DHEADERS_DIR=<include/quorvel>
#         -P ExportedSymbols.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
                RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed (${rc}): ${err}")
endif()

# What the public headers export.
set(classes)
set(functions)
file(GLOB headers ${HEADERS_DIR}/*.h)
foreach(header ${headers})
  file(READ ${header} text)
  string(REGEX MATCHALL "class QUORVEL_EXPORT [A-Za-z_0-9]+" found "${text}")
  foreach(match ${found})
    string(REGEX REPLACE "class QUORVEL_EXPORT " "" name "${match}")
    list(APPEND classes ${name})
  endforeach()
  # Free functions and friends: "QUORVEL_EXPORT <type> name(".
  string(REGEX MATCHALL "QUORVEL_EXPORT [^;{(]* (operator==|[A-Za-z_0-9]+)\\(" found "${text}")
  foreach(match ${found})
    string(REGEX REPLACE ".* (operator==|[A-Za-z_0-9]+)\\($" "\\1" name "${match}")
    list(APPEND functions ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES classes)
list(REMOVE_DUPLICATES functions)
if(NOT classes OR NOT functions)
  message(FATAL_ERROR "no exported class or function found in ${HEADERS_DIR}")
endif()
list(JOIN classes "|" class_alternatives)
list(JOIN functions "|" function_alternatives)

set(allowed
  "^Dll(RegisterServer|UnregisterServer|GetClassObject|CanUnloadNow)$"
  "^(vtable for |typeinfo for |typeinfo name for |non-virtual thunk to )?quorvel::(${class_alternatives})(::|$)"
  "^quorvel::(${function_alternatives})\\("
  "^quorvel::staticMetaObject$")

string(REPLACE "\n" ";" lines "${listing}")
set(strays)
set(seen)
foreach(line ${lines})
  # "<address> <type> <name>"; the name may hold blanks.
  if(NOT line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(symbol "${CMAKE_MATCH_1}")
  set(ok FALSE)
  foreach(pattern ${allowed})
    if(symbol MATCHES "${pattern}")
      set(ok TRUE)
      break()
    endif()
  endforeach()
  if(ok)
    list(APPEND seen "${symbol}")
  else()
    list(APPEND strays "${symbol}")
  endif()
endforeach()
if(strays)
  list(JOIN strays "\n  " text)
  message(FATAL_ERROR "libquorvel.so exports what no public header declares:\n  ${text}")
endif()

# Each part of the public API is there.
set(wanted DllRegisterServer DllUnregisterServer DllGetClassObject DllCanUnloadNow)
foreach(class ${classes})
  list(APPEND wanted "quorvel::${class}::")
endforeach()
foreach(function ${functions})
  list(APPEND wanted "quorvel::${function}(")
endforeach()
list(JOIN seen "\n" seen_text)
foreach(name ${wanted})
  string(FIND "${seen_text}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "libquorvel.so does not export ${name}")
  endif()
endforeach()
list(LENGTH seen count)
message(STATUS "${count} exported symbols, all of the public API (classes: ${classes}; functions: ${functions})")
