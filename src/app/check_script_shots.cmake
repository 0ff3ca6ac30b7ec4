# Runs a headless tool scene (SCENE) with an input script that takes pictures, in a folder of its
# own, and checks that every picture it names is a PNG of the screen's size (1080 x 1920).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${VELMORA}" --headless --scene "${SCENE}" --frames 900 --input "${SCRIPT}"
                        --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velmora exited with ${rc}")
endif()
file(STRINGS "${SCRIPT}" lines REGEX "^screenshot ")
if(NOT lines)
  message(FATAL_ERROR "the script takes no pictures")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/check_png.cmake")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^screenshot +" "" shot "${line}")
  velmora_check_png("${WORK}/${shot}" 100000)
endforeach()
