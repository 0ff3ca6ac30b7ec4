# Runs a short headless game with --screenshot and checks that the file is a PNG of the screen's
# size (1080 x 1920): signature, then the IHDR chunk with width and height.
file(REMOVE "${OUT}")
set(scene_args "")
if(SCENE)
  set(scene_args --scene "${SCENE}")
endif()
execute_process(COMMAND "${VELMORA}" --headless --frames 30 --data-dir "${DATA}" --screenshot "${OUT}" ${scene_args}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velmora exited with ${rc}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/check_png.cmake")
# A drawn island compresses far worse than a flat screen.
if(SCENE)
  velmora_check_png("${OUT}" 100000)
else()
  velmora_check_png("${OUT}" 1000)
endif()
