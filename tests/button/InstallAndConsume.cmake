# Installs the Quorvel component of a build tree into a fresh prefix, then
# configures, builds and runs the consumer project against that prefix only.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=...
#         -DLIBDIR=... -DGENERATOR=... -DCXX=... [-DQt6_DIR=...] [-DCXX_FLAGS=...]
#         -P InstallAndConsume.cmake
# CXX_FLAGS are the consumer's compile and link flags; a library built with
# the sanitizers needs their run-time in every program that links it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component Quorvel)

foreach(file QuorvelConfig.cmake QuorvelConfigVersion.cmake QuorvelTargets.cmake)
  if(NOT EXISTS ${prefix}/${LIBDIR}/cmake/Quorvel/${file})
    message(FATAL_ERROR "the package lacks ${file}")
  endif()
endforeach()
# The library's internal headers stay out of the installed ones.
file(GLOB internal_headers RELATIVE ${SOURCE_DIR}/button/src ${SOURCE_DIR}/button/src/*.h)
foreach(header ${internal_headers})
  if(EXISTS ${prefix}/include/quorvel/${header})
    message(FATAL_ERROR "the internal header ${header} is installed")
  endif()
endforeach()

set(configure_args -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE=Release)
if(Qt6_DIR)
  list(APPEND configure_args -DQt6_DIR=${Qt6_DIR})
endif()
if(CXX_FLAGS)
  list(APPEND configure_args "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}")
endif()

# A major version the package does not have is refused.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/wrong-version
                        ${configure_args} -DQUORVEL_WANTED=9
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "find_package(Quorvel 9) was satisfied by version 8")
endif()

run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build ${configure_args})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/quorvel-consumer)
if(NOT run_output MATCHES "consumer: ok")
  message(FATAL_ERROR "the consumer did not finish: ${run_output}")
endif()
message(STATUS "${run_output}")
