# A fresh install's first run with the tutorial's input script, then a second launch on the same data
# folder. The first launch's set-up runs once (one "m_tutorial_start"); the script's taps carry the
# player through the stages as a player plays them; the save and the analytics file then hold what
# the stages give, each stage's events once; and the relaunch resumes at the stage the first run
# stopped in instead of starting over.
# Arguments: VELMORA, SQLITE3 (the sqlite3 program), WORK, SCRIPT.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(fail what)
  message(FATAL_ERROR "${what} (the run's log is in ${WORK}/first-run.log)")
endfunction()

execute_process(COMMAND "${VELMORA}" --headless --seconds 130 --input "${SCRIPT}" --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE first_log)
file(WRITE "${WORK}/first-run.log" "${first_log}")
if(NOT rc EQUAL 0)
  fail("the first run exited with ${rc}")
endif()

# ---- the save ----
execute_process(COMMAND "${SQLITE3}" "${WORK}/data/prefs.db" "select value from prefs where key='savedata'"
                RESULT_VARIABLE rc OUTPUT_VARIABLE save ERROR_VARIABLE sqlite_error)
if(NOT rc EQUAL 0 OR save STREQUAL "")
  fail("the save could not be read from the stored preferences: ${sqlite_error}")
endif()
string(JSON progress GET "${save}" tutorialProgress)
if(NOT progress EQUAL 15)
  fail("the save's tutorialProgress is ${progress}, not 15")
endif()

# A facility's level in the save (0 when it is not built).
function(facility_level key out)
  set(level 0)
  string(JSON count LENGTH "${save}" facilityDatas)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON k GET "${save}" facilityDatas ${i} key)
    if(k STREQUAL key)
      string(JSON level GET "${save}" facilityDatas ${i} level)
    endif()
  endforeach()
  set(${out} ${level} PARENT_SCOPE)
endfunction()
# How many of an item the save holds.
function(item_count key out)
  set(value 0)
  string(JSON count LENGTH "${save}" invenItems)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON k GET "${save}" invenItems ${i} key)
    if(k STREQUAL key)
      string(JSON value GET "${save}" invenItems ${i} value)
    endif()
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

facility_level(fishingSpot spot)
if(spot LESS 1)
  fail("the fishing spot is not built")
endif()
item_count(woolBall_00 wool)
if(NOT wool EQUAL 20)
  fail("the save holds ${wool} \"woolBall_00\", not 20")
endif()

# ---- the analytics file: the game's own events, in the order written ----
file(STRINGS "${WORK}/data/analytics_events.jsonl" lines REGEX "\"service\":\"app\"")
set(events "")
foreach(line IN LISTS lines)
  string(JSON event GET "${line}" event)
  list(APPEND events "${event}")
endforeach()
function(expect_once event)
  list(FILTER events INCLUDE REGEX "^${event}$")
  list(LENGTH events n)
  if(NOT n EQUAL 1)
    fail("the analytics file holds ${n} \"${event}\" events, not 1")
  endif()
endfunction()
expect_once(m_tutorial_start)
expect_once(m_tutorial_complete_00_catvisit)
expect_once(m_tutorial_complete_01_facilitybuild)
foreach(step 01_start 02_waitUnlock 03_clickMsg 04_waitcatNotBusy 05_waitFishing 06_catinfoPopup
             07_clickRotMsg 08_waitRotate 09_endFish 10_rewardMsg 11_getReward 12_finish)
  expect_once(m_tutorial_complete_02_${step})
endforeach()

foreach(line "Starting Tutorial..." "StartTutorial: CatVisit, tutorialProgress: 1"
             "StartTutorial: FacilityBuild, tutorialProgress: 3"
             "StartTutorial: UseFacilityAndReward, tutorialProgress: 7"
             "StartTutorial: FacilityUpgrade, tutorialProgress: 15")
  string(FIND "${first_log}" "${line}" at)
  if(at EQUAL -1)
    fail("the first run never logged \"${line}\"")
  endif()
endforeach()

# ---- the relaunch resumes where the first run stopped ----
execute_process(COMMAND "${VELMORA}" --headless --seconds 4 --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE second_log)
file(WRITE "${WORK}/relaunch.log" "${second_log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the relaunch exited with ${rc}")
endif()
string(FIND "${second_log}" "Starting Tutorial..." at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the relaunch ran the first launch's set-up again")
endif()
string(FIND "${second_log}" "StartTutorial: FacilityUpgrade, tutorialProgress: 15" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the relaunch did not resume at the fishing spot's upgrade")
endif()
