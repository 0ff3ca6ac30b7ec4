# What the checks of scripts played on the first-run check's data folder share.
#   copy_first_run(): WORK made anew, with a copy of the data folder FIRST_RUN left (the tutorial
#     done, the save the game wrote).
#   read_save(out): the save in WORK's stored preferences (read with SQLITE3); the including check's
#     `fail(what)` stops it when there is none.
function(copy_first_run)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  if(NOT EXISTS "${FIRST_RUN}/data/prefs.db")
    message(FATAL_ERROR "the first-run check left no data folder in ${FIRST_RUN}")
  endif()
  file(COPY "${FIRST_RUN}/data" DESTINATION "${WORK}")
endfunction()

function(read_save out)
  execute_process(COMMAND "${SQLITE3}" "${WORK}/data/prefs.db" "select value from prefs where key='savedata'"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE save ERROR_VARIABLE sqlite_error)
  if(NOT rc EQUAL 0 OR save STREQUAL "")
    fail("the save could not be read: ${sqlite_error}")
  endif()
  set(${out} "${save}" PARENT_SCOPE)
endfunction()
