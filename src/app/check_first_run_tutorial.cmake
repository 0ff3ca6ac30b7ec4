# A fresh install's first run with the tutorial's input script, then a second launch on the same data
# folder, then the same script killed right after the invitation and relaunched. The first launch's
# set-up runs once (one "m_tutorial_start"); the script's taps carry the player through every stage
# to the end of the tutorial and through the quest mini tutorial; the save and the analytics file
# then hold what the stages give, each stage's events once; the relaunch starts no stage again; and
# the killed run's relaunch goes on with the name.
# Arguments: VELMORA, SQLITE3 (the sqlite3 program), WORK, SCRIPT.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(fail what)
  message(FATAL_ERROR "${what} (the run's log is in ${WORK}/first-run.log)")
endfunction()

set(seed 2)
execute_process(COMMAND "${VELMORA}" --headless --seconds 320 --seed ${seed} --input "${SCRIPT}"
                        --data-dir "${WORK}/data"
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
if(NOT progress EQUAL 1535)
  fail("the save's tutorialProgress is ${progress}, not 1535")
endif()
foreach(gate canOpenCatInfoPopup canOpenRewardBox canOpenFacilityInfoPopup canUpgradeFacility
             canShowInviteCondition)
  string(JSON open GET "${save}" ${gate})
  if(NOT open)
    fail("the gate ${gate} is still shut")
  endif()
endforeach()
# The mini tutorials that ran: the quest window's (0), only.
string(JSON minis GET "${save}" miniTutorialProgress)
string(REGEX REPLACE "[ \n]" "" minis "${minis}")
if(NOT minis STREQUAL "[0]")
  fail("the save's mini-tutorial list is ${minis}, not [0]")
endif()
# The tutorial cat lives on the island under its new name.
string(JSON residents LENGTH "${save}" residentCatDatas)
if(NOT residents EQUAL 1)
  fail("the save holds ${residents} residents, not the tutorial cat alone")
endif()
string(JSON name GET "${save}" residentCatDatas 0 name)
if(NOT name STREQUAL "Mimi")
  fail("the tutorial cat is named \"${name}\", not \"Mimi\"")
endif()

# The field of the save's record keyed `key` in the list `list` (0 when no record has the key):
# a facility's level in "facilityDatas", an item's count in "invenItems".
function(save_record_field list key field out)
  set(found 0)
  string(JSON count LENGTH "${save}" ${list})
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON k GET "${save}" ${list} ${i} key)
    if(k STREQUAL key)
      string(JSON found GET "${save}" ${list} ${i} ${field})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

save_record_field(facilityDatas fishingSpot level spot)
if(spot LESS 10)
  fail("the fishing spot is at level ${spot}, not 10 or more")
endif()
save_record_field(facilityDatas catHouse level house)
if(house LESS 2)
  fail("the cat house is at level ${house}, not 2 or more")
endif()
# The box's 20 wool balls, less the invitation's cost in the tutorial cat's favourite.
save_record_field(invenItems woolBall_00 value wool)
if(NOT wool EQUAL 15)
  fail("the save holds ${wool} \"woolBall_00\", not 15")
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
foreach(event m_tutorial_complete_03_23_finish m_tutorial_complete_04_cathousebuild
              m_tutorial_complete_05_cathouseupgrade m_tutorial_complete_06_invitecat
              m_tutorial_complete_07_nameedit m_tutorial_complete)
  expect_once(${event})
endforeach()
# "m_tutorial_complete" is the last of the tutorial's events.
set(tutorial_events ${events})
list(FILTER tutorial_events INCLUDE REGEX "^m_tutorial_")
list(GET tutorial_events -1 last)
if(NOT last STREQUAL "m_tutorial_complete")
  fail("the last tutorial event is \"${last}\", not \"m_tutorial_complete\"")
endif()

foreach(line "Starting Tutorial..." "StartTutorial: CatVisit, tutorialProgress: 1"
             "StartTutorial: FacilityBuild, tutorialProgress: 3"
             "StartTutorial: UseFacilityAndReward, tutorialProgress: 7"
             "StartTutorial: FacilityUpgrade, tutorialProgress: 15"
             "StartTutorial: CatHouseBuild, tutorialProgress: 31"
             "StartTutorial: CatHouseUpgrade, tutorialProgress: 63"
             "StartTutorial: InviteCat, tutorialProgress: 127"
             "StartTutorial: NameEdit, tutorialProgress: 255"
             "StartTutorial: Complete, tutorialProgress: 511")
  string(FIND "${first_log}" "${line}" at)
  if(at EQUAL -1)
    fail("the first run never logged \"${line}\"")
  endif()
endforeach()

# ---- the pictures the script took ----
foreach(picture tutorial-complete.png quest-claim.png)
  if(NOT EXISTS "${WORK}/${picture}")
    fail("the script's picture ${picture} was not written")
  endif()
endforeach()

# ---- the relaunch starts no stage again ----
execute_process(COMMAND "${VELMORA}" --headless --seconds 4 --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE second_log)
file(WRITE "${WORK}/relaunch.log" "${second_log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the relaunch exited with ${rc}")
endif()
foreach(line "Starting Tutorial..." "StartTutorial: ")
  string(FIND "${second_log}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the relaunch after the whole tutorial logged \"${line}\"")
  endif()
endforeach()

# ---- killed right after the invitation (saved at once), the next launch goes on with the name ----
# The invite button is pressed about 249 s into the script.
execute_process(COMMAND "${VELMORA}" --headless --seconds 252 --seed ${seed} --input "${SCRIPT}"
                        --data-dir "${WORK}/killed" --killed
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE killed_log)
file(WRITE "${WORK}/killed.log" "${killed_log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the killed run exited with ${rc}")
endif()
execute_process(COMMAND "${VELMORA}" --headless --seconds 6 --data-dir "${WORK}/killed"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE after_kill_log)
file(WRITE "${WORK}/after-kill.log" "${after_kill_log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the launch after the kill exited with ${rc}")
endif()
string(FIND "${after_kill_log}" "StartTutorial: NameEdit, tutorialProgress: 255" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the launch after the kill did not go on with the name (see after-kill.log)")
endif()
