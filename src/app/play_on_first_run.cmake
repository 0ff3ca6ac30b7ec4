# The set-up the checks of a script played on a copy of the data folder the first-run check leaves
# share: the copy made in WORK, the script played there headless, the run's log kept in
# WORK/run.log, and the save the game wrote read into `save` (and the log into `log`). `fail(what)`
# stops the check with the log's place named.
# Arguments the including check passes on: VELMORA, SQLITE3, FIRST_RUN, WORK, SCRIPT.
include("${CMAKE_CURRENT_LIST_DIR}/first_run_copy.cmake")
copy_first_run()
function(fail what)
  message(FATAL_ERROR "${what} (the run's log is in ${WORK}/run.log)")
endfunction()

execute_process(COMMAND "${VELMORA}" --headless --input "${SCRIPT}" --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE log)
file(WRITE "${WORK}/run.log" "${log}")
if(NOT rc EQUAL 0)
  fail("the run exited with ${rc}")
endif()
read_save(save)
