# The set-up the checks of a script played on a copy of the data folder the first-run check leaves
# share: the copy made in WORK, the script played there headless, the run's log kept in
# WORK/run.log, and the save the game wrote read into `save` (and the log into `log`). `fail(what)`
# stops the check with the log's place named.
# Arguments the including check passes on: VELMORA, SQLITE3, FIRST_RUN, WORK, SCRIPT.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(NOT EXISTS "${FIRST_RUN}/data/prefs.db")
  message(FATAL_ERROR "the first-run check left no data folder in ${FIRST_RUN}")
endif()
file(COPY "${FIRST_RUN}/data" DESTINATION "${WORK}")
function(fail what)
  message(FATAL_ERROR "${what} (the run's log is in ${WORK}/run.log)")
endfunction()

execute_process(COMMAND "${VELMORA}" --headless --input "${SCRIPT}" --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE log)
file(WRITE "${WORK}/run.log" "${log}")
if(NOT rc EQUAL 0)
  fail("the run exited with ${rc}")
endif()
execute_process(COMMAND "${SQLITE3}" "${WORK}/data/prefs.db" "select value from prefs where key='savedata'"
                RESULT_VARIABLE rc OUTPUT_VARIABLE save ERROR_VARIABLE sqlite_error)
if(NOT rc EQUAL 0 OR save STREQUAL "")
  fail("the save could not be read: ${sqlite_error}")
endif()
