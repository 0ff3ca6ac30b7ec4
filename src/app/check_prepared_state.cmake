# A prepared state played by its script on a copy of the data folder the first-run check leaves,
# then checked from what the game wrote. A development build: the save is the second island's
# (island index 1, eight residents, the state's 10000 gold and 0.1 h of playing time) with the
# balance panel's one day step on top (three more hours, their income). A build for players: none
# of it (no console, no panel, the first island as the tutorial left it).
# Arguments: VELMORA, SQLITE3, FIRST_RUN, WORK, SCRIPT, DEVELOPMENT.
include("${CMAKE_CURRENT_LIST_DIR}/play_on_first_run.cmake")
string(JSON island GET "${save}" currentIslandIndex)
string(JSON residents LENGTH "${save}" residentCatDatas)
string(JSON golds GET "${save}" golds)
string(JSON played GET "${save}" playingTime)
# The playing time in whole seconds (the save keeps milliseconds).
string(REGEX REPLACE "\\..*" "" played_ms "${played}")
math(EXPR played_s "${played_ms} / 1000")
if(DEVELOPMENT)
  if(NOT island EQUAL 1 OR NOT residents EQUAL 8)
    fail("the save is on island ${island} with ${residents} residents, not the second island's eight")
  endif()
  if(golds LESS 10000 OR golds GREATER 100000000)
    fail("the save holds ${golds} gold, not the 10000 the state set and the day step's income")
  endif()
  # 0.1 h of the state, 3 h of the day step and the run's own few seconds.
  if(played_s LESS 11160 OR played_s GREATER 11520)
    fail("the save has ${played_s} s of playing time, not the state's 0.1 h and the day step's 3 h")
  endif()
  string(FIND "${log}" "FinishMainQuest52_Callback" built)
  if(built EQUAL -1)
    fail("the state's second phase never ran")
  endif()
  message(STATUS "the second island with ${residents} residents, ${golds} gold, ${played_s} s played")
else()
  # The state's own phase (the script's skipped tap names the button, not the phase).
  string(FIND "${log}" "FinishMainQuest52_Callback" state)
  if(NOT state EQUAL -1 OR NOT island EQUAL 0)
    fail("a build for players prepared a state (island ${island})")
  endif()
  message(STATUS "no prepared state in a build for players")
endif()
