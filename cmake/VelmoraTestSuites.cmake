# Run by ctest when it starts (through each test executable's include file): lists the suites of
# VELMORA_TEST_EXE and registers one ctest entry per suite. The list is written to
# VELMORA_TEST_LIST and written again only when the executable is newer.
if(NOT EXISTS "${VELMORA_TEST_EXE}")
  add_test("${VELMORA_TEST_LABEL}:NOT_BUILT" "${VELMORA_TEST_EXE}")
  set_tests_properties("${VELMORA_TEST_LABEL}:NOT_BUILT" PROPERTIES LABELS "${VELMORA_TEST_LABEL}")
  return()
endif()

if(NOT EXISTS "${VELMORA_TEST_LIST}" OR "${VELMORA_TEST_EXE}" IS_NEWER_THAN "${VELMORA_TEST_LIST}")
  execute_process(
    COMMAND "${VELMORA_TEST_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${VELMORA_TEST_WORKDIR}"
    OUTPUT_VARIABLE _listing
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result)
  set(_out "")
  if(NOT _result EQUAL 0)
    # A listing that fails is a failing entry, so the failure shows in the results.
    string(APPEND _out "add_test([=[${VELMORA_TEST_LABEL}:LISTING_FAILED]=] [=[${VELMORA_TEST_EXE}]=] --gtest_list_tests)\n")
    string(APPEND _out "set_tests_properties([=[${VELMORA_TEST_LABEL}:LISTING_FAILED]=] PROPERTIES LABELS [=[${VELMORA_TEST_LABEL}]=])\n")
  else()
    string(REPLACE "\n" ";" _lines "${_listing}")
    foreach(_line IN LISTS _lines)
      # Suite lines start in the first column and end with '.' (a "# TypeParam" note may follow).
      if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
        set(_suite "${CMAKE_MATCH_1}")
        if(_suite MATCHES "^DISABLED_" OR _suite MATCHES "/DISABLED_")
          continue()
        endif()
        set(_name "${VELMORA_TEST_LABEL}:${_suite}")
        string(APPEND _out "add_test([=[${_name}]=] [=[${VELMORA_TEST_EXE}]=] [=[--gtest_filter=${_suite}.*]=] --gtest_brief=1)\n")
        string(APPEND _out "set_tests_properties([=[${_name}]=] PROPERTIES LABELS [=[${VELMORA_TEST_LABEL}]=] "
                           "WORKING_DIRECTORY [=[${VELMORA_TEST_WORKDIR}]=] "
                           "ENVIRONMENT [=[VELMORA_CONTENT_DIR=${VELMORA_TEST_CONTENT_DIR}]=])\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${VELMORA_TEST_LIST}" "${_out}")
endif()
include("${VELMORA_TEST_LIST}")
