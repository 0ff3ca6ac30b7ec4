# Helpers shared by every module.
#
# A platform module is one folder under src/platform/ with a CMakeLists.txt that calls
# velmora_module(NAME DEPS ... LIBS ...). Its sources are the folder's .cpp files; the
# *_test.cpp files beside them form the module's test executable, labelled with the
# module's name so that `ctest -L NAME` runs just that module.

set(VELMORA_WARNINGS -Wall -Wextra)

function(velmora_module NAME)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;INCLUDES;TEST_LIBS" ${ARGN})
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

# velmora_test(LABEL SOURCES ... LIBS ...): one test executable `LABEL_tests`,
# every test case registered with ctest under the label LABEL.
function(velmora_test LABEL)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(_exe ${LABEL}_tests)
  add_executable(${_exe} ${T_SOURCES})
  target_compile_options(${_exe} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${_exe} PRIVATE ${T_LIBS} platform_testing GTest::gtest GTest::gmock)
  target_compile_definitions(${_exe} PRIVATE VELMORA_CONTENT_DIR="${VELMORA_CONTENT_DIR}")
  gtest_discover_tests(${_exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${LABEL} ENVIRONMENT "VELMORA_CONTENT_DIR=${VELMORA_CONTENT_DIR}")
endfunction()
