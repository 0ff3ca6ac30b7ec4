# Helpers shared by every module.
#
# A platform module is one folder under src/platform/ with a CMakeLists.txt that calls
# velmora_module(NAME DEPS ... LIBS ...). Its sources are the folder's .cpp files; the
# *_test.cpp files beside them form the module's test executable, labelled with the
# module's name so that `ctest -L NAME` runs just that module.

set(VELMORA_WARNINGS -Wall -Wextra)

# The folder's .cpp files, parted into the code (SRC) and the tests beside it (TESTS, *_test.cpp).
function(velmora_sources_and_tests SRC TESTS)
  file(GLOB _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(_src "")
  set(_tests "")
  foreach(f ${_all})
    if(f MATCHES "_test\\.cpp$")
      list(APPEND _tests ${f})
    else()
      list(APPEND _src ${f})
    endif()
  endforeach()
  set(${SRC} ${_src} PARENT_SCOPE)
  set(${TESTS} ${_tests} PARENT_SCOPE)
endfunction()

function(velmora_module NAME)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;INCLUDES;TEST_LIBS" ${ARGN})
  velmora_sources_and_tests(_src _tests)
  set(_target platform_${NAME})
  if(_src)
    add_library(${_target} STATIC ${_src})
    target_include_directories(${_target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${M_INCLUDES})
    target_compile_options(${_target} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${_target} PUBLIC ${M_DEPS} ${M_LIBS})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${CMAKE_SOURCE_DIR}/src ${M_INCLUDES})
    target_link_libraries(${_target} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()
  add_library(platform::${NAME} ALIAS ${_target})
  if(VELMORA_TESTS AND _tests)
    velmora_test(${NAME} SOURCES ${_tests} LIBS ${_target} ${M_TEST_LIBS})
  endif()
endfunction()

# velmora_test(LABEL SOURCES ... LIBS ...): one test executable `LABEL_tests`, registered with
# ctest as one entry per test suite ("LABEL:Suite", running `--gtest_filter=Suite.*` in one
# process), labelled LABEL. The suites are listed when ctest starts, from the built executable.
# The test main gives every case its own data folder, so cases of a suite share a process only.
function(velmora_test LABEL)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(_exe ${LABEL}_tests)
  add_executable(${_exe} ${T_SOURCES})
  target_compile_options(${_exe} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${_exe} PRIVATE ${T_LIBS} platform_testing GTest::gtest GTest::gmock)
  velmora_add_test_suites(${_exe} ${LABEL})
endfunction()

# velmora_add_test_suites(EXE LABEL): registers the suites of the GoogleTest executable EXE with
# ctest, one entry per suite, labelled LABEL.
function(velmora_add_test_suites _exe LABEL)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${_exe}_suites_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"set(VELMORA_TEST_EXE \"$<TARGET_FILE:${_exe}>\")
set(VELMORA_TEST_LABEL \"${LABEL}\")
set(VELMORA_TEST_CONTENT_DIR \"${VELMORA_CONTENT_DIR}\")
set(VELMORA_TEST_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(VELMORA_TEST_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${_exe}_suites.cmake\")
include(\"${VELMORA_TEST_SUITES_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

set(VELMORA_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VelmoraTestSuites.cmake")
