# A fresh install's first run with the tutorial's input script, then a second launch on the same data
# folder: the first launch's set-up runs once (one "m_tutorial_start"), the script's taps carry the
# player through the stages it plays, and the relaunch resumes at the stage the first run stopped in
# instead of starting over.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${VELMORA}" --headless --seconds 60 --input "${SCRIPT}" --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE first_log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the first run exited with ${rc}")
endif()
foreach(line "Starting Tutorial..." "StartTutorial: CatVisit, tutorialProgress: 1" "TutorialCatVisit"
             "StartTutorial: FacilityBuild, tutorialProgress: 3"
             "StartTutorial: UseFacilityAndReward, tutorialProgress: 7")
  string(FIND "${first_log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the first run never logged \"${line}\"")
  endif()
endforeach()
execute_process(COMMAND "${VELMORA}" --headless --seconds 4 --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE second_log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the relaunch exited with ${rc}")
endif()
string(FIND "${second_log}" "Starting Tutorial..." at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the relaunch ran the first launch's set-up again")
endif()
string(FIND "${second_log}" "StartTutorial: UseFacilityAndReward, tutorialProgress: 7" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the relaunch did not resume at the first use of the fishing spot")
endif()
# The cat has reached the fishing spot and sits fishing there.
file(STRINGS "${WORK}/data/analytics_events.jsonl" fishing
     REGEX "\"service\":\"app\".*\"event\":\"m_tutorial_complete_02_05_waitFishing\"")
list(LENGTH fishing count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the analytics file holds ${count} \"m_tutorial_complete_02_05_waitFishing\" events, not 1")
endif()
file(STRINGS "${WORK}/data/analytics_events.jsonl" starts REGEX "\"service\":\"app\".*\"event\":\"m_tutorial_start\"")
list(LENGTH starts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the analytics file holds ${count} \"m_tutorial_start\" events, not 1")
endif()
