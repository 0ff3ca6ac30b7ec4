# Quitting with a window open ends the run cleanly (exit 0): the data folder the first-run check
# left is copied, the script opens the window, and the run ends with it open (the quit notice, the
# last frame, the end of the engine).
# Arguments: VELMORA, FIRST_RUN (the first-run check's folder), WORK, SCRIPT, SECONDS.
include("${CMAKE_CURRENT_LIST_DIR}/first_run_copy.cmake")
copy_first_run()
execute_process(COMMAND "${VELMORA}" --headless --seconds ${SECONDS} --input "${SCRIPT}" --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE log)
file(WRITE "${WORK}/run.log" "${log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quitting with the window open exited with ${rc} (see ${WORK}/run.log)")
endif()
