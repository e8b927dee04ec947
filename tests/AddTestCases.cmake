# Read by CTest while it loads the tests (never by the build): one CTest
# entry per GoogleTest case of a test program, so that the cases of a long
# program run side by side and each in a process of its own. The caller
# (a script tests/CMakeLists.txt generates) sets:
#
#   _kt_name         the entries' common prefix (<prefix>.<Suite>.<Case>)
#   _kt_program      the test program
#   _kt_list         where the program's list of cases is kept between runs
#   _kt_command      what runs the program (a launcher before it, or empty)
#   _kt_arguments    arguments after it (may hold a --gtest_filter)
#   _kt_filter       the cases to list (a --gtest_filter pattern), or empty
#   _kt_environment  the entries' ENVIRONMENT
#   _kt_properties   further test properties (name value ...)
#   _kt_case_properties  properties of some cases: groups of a regular
#                    expression for the case's name, then name value ...,
#                    each group closed by "|"
#   _kt_cmake        the cmake program (for its -E env)
#
# The list is read from the program with --gtest_list_tests, again whenever
# the program is newer than the kept list. Should that fail, the whole
# program becomes one entry, so no case is ever dropped unseen.

set(_kt_failure "")
set(_kt_filter_argument "")
if(_kt_filter)
  set(_kt_filter_argument "--gtest_filter=${_kt_filter}")
endif()

if(NOT EXISTS "${_kt_program}")
  set(_kt_cases "")
  set(_kt_failure "the test program ${_kt_program} is missing")
elseif(NOT EXISTS "${_kt_list}" OR "${_kt_program}" IS_NEWER_THAN "${_kt_list}")
  execute_process(
    COMMAND "${_kt_cmake}" -E env QT_QPA_PLATFORM=offscreen
            "${_kt_program}" --gtest_list_tests ${_kt_filter_argument}
    OUTPUT_VARIABLE _kt_output
    ERROR_VARIABLE _kt_error
    RESULT_VARIABLE _kt_result
    TIMEOUT 120)
  if(_kt_result EQUAL 0)
    file(WRITE "${_kt_list}" "${_kt_output}")
  else()
    file(REMOVE "${_kt_list}")
    set(_kt_failure "listing the cases failed (${_kt_result}): ${_kt_error}")
  endif()
endif()

set(_kt_cases "")
if(EXISTS "${_kt_list}")
  file(STRINGS "${_kt_list}" _kt_lines)
  set(_kt_suite "")
  foreach(_kt_line IN LISTS _kt_lines)
    # "Suite." opens a suite, "  Case" (perhaps "  # GetParam() = ...")
    # names one of its cases.
    string(REGEX REPLACE " *#.*$" "" _kt_line "${_kt_line}")
    if(_kt_line MATCHES "^([^ ]+)\\.$")
      set(_kt_suite "${CMAKE_MATCH_1}")
    elseif(_kt_line MATCHES "^  ([^ ]+)$" AND _kt_suite)
      set(_kt_case "${CMAKE_MATCH_1}")
      if(NOT _kt_case MATCHES "^DISABLED_" AND NOT _kt_suite MATCHES "(^|/)DISABLED_")
        list(APPEND _kt_cases "${_kt_suite}.${_kt_case}")
      endif()
    endif()
  endforeach()
endif()

if(_kt_cases)
  foreach(_kt_case IN LISTS _kt_cases)
    set(_kt_test "${_kt_name}.${_kt_case}")
    add_test("${_kt_test}" ${_kt_command} "${_kt_program}" ${_kt_arguments} "--gtest_filter=${_kt_case}")
    set_tests_properties("${_kt_test}" PROPERTIES
      ENVIRONMENT "${_kt_environment}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
      ${_kt_properties})
    set(_kt_regex "")
    set(_kt_group "")
    foreach(_kt_item IN LISTS _kt_case_properties)
      if(_kt_item STREQUAL "|")
        if(_kt_case MATCHES "${_kt_regex}")
          set_tests_properties("${_kt_test}" PROPERTIES ${_kt_group})
        endif()
        set(_kt_regex "")
        set(_kt_group "")
      elseif(_kt_regex STREQUAL "")
        set(_kt_regex "${_kt_item}")
      else()
        list(APPEND _kt_group "${_kt_item}")
      endif()
    endforeach()
  endforeach()
else()
  if(_kt_failure)
    message(WARNING "${_kt_name}: ${_kt_failure}; the program runs as one entry")
  endif()
  add_test("${_kt_name}" ${_kt_command} "${_kt_program}" ${_kt_arguments} ${_kt_filter_argument})
  set_tests_properties("${_kt_name}" PROPERTIES ENVIRONMENT "${_kt_environment}" ${_kt_properties})
endif()
