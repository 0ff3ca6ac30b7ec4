# Upgrades bought a moment before the game is killed are kept: the data folder the first-run check
# left (the tutorial done, the fishing spot at level 10) is copied, a script buys nine upgrades of
# the fishing spot and the run is killed 20 s later; the save and the next launch hold them.
# Arguments: VELMORA, SQLITE3 (the sqlite3 program), FIRST_RUN (the first-run check's folder), WORK,
# SCRIPT, SECONDS (the script's length).
include("${CMAKE_CURRENT_LIST_DIR}/first_run_copy.cmake")
copy_first_run()

# The fishing spot's level in the stored save of the data folder.
function(spot_level out)
  execute_process(COMMAND "${SQLITE3}" "${WORK}/data/prefs.db" "select value from prefs where key='savedata'"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE save ERROR_VARIABLE sqlite_error)
  if(NOT rc EQUAL 0 OR save STREQUAL "")
    message(FATAL_ERROR "the save could not be read from the stored preferences: ${sqlite_error}")
  endif()
  set(level 0)
  string(JSON count LENGTH "${save}" facilityDatas)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key GET "${save}" facilityDatas ${i} key)
    if(key STREQUAL "fishingSpot")
      string(JSON level GET "${save}" facilityDatas ${i} level)
    endif()
  endforeach()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

spot_level(before)
if(NOT before EQUAL 10)
  message(FATAL_ERROR "the fishing spot starts at level ${before}, not 10")
endif()

execute_process(COMMAND "${VELMORA}" --headless --seconds ${SECONDS} --seed 2 --input "${SCRIPT}"
                        --data-dir "${WORK}/data" --killed
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE killed_log)
file(WRITE "${WORK}/killed.log" "${killed_log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the killed run exited with ${rc} (see ${WORK}/killed.log)")
endif()
spot_level(after_kill)
if(after_kill LESS 18)
  message(FATAL_ERROR "after the kill the fishing spot is at level ${after_kill}, not 18 or more "
                      "(see ${WORK}/killed.log)")
endif()

execute_process(COMMAND "${VELMORA}" --headless --seconds 3 --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE relaunch_log)
file(WRITE "${WORK}/relaunch.log" "${relaunch_log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the launch after the kill exited with ${rc}")
endif()
spot_level(relaunched)
if(relaunched LESS after_kill)
  message(FATAL_ERROR "the launch after the kill has the fishing spot at level ${relaunched}, "
                      "not ${after_kill}")
endif()
