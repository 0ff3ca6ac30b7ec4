# A fresh install played down the main road by its input script (with the options its first line
# names: the seed, the game clock), then checked from what the game itself wrote: the analytics file's
# quest events and the save in the stored preferences.
# - the main quests completed: the "mqc_<id>" events, which must follow the main quest table's order
#   from its first row, at least MIN_MAIN of them; the save's main quest is the next row;
# - the daily quests: at least MIN_DAILY "dqc_" events, and the all-clear (once a day) claimed exactly
#   MIN_ALL_CLEAR times ("daqc_DailyAllQuest"), the save's all-clear record completed (or open, when
#   dailies of a later day were drawn or claimed after the last all-clear);
# - the islands reached: the save's island index, at least MIN_ISLAND;
# - the rewarded advertisements watched to the end ("ad_reward" events), at least MIN_ADS;
# - the season the road meets: the save's season name, and at least MIN_SEASON quests of its set claimed.
# Arguments: VELMORA, SQLITE3, WORK, SCRIPT, QUESTS (main_quests.json), MIN_MAIN, MIN_DAILY,
# MIN_ALL_CLEAR, MIN_ISLAND, MIN_ADS, MIN_SEASON.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
# The operator's season record in the realtime database's file: the winter season opens on the road's
# fourth day (the game clock starts on Monday 4 January 2027), after the three days played before it.
set(SEASON_NAME "2027winter")
file(WRITE "${WORK}/data/realtime_db.json"
     "{\"seasoninfo\": {\"seasonName\": \"${SEASON_NAME}\", \"startTime\": \"2027-01-07 00:00:00\", "
     "\"endTime\": \"2027-12-31 00:00:00\"}}\n")

function(fail what)
  message(FATAL_ERROR "${what} (the run's log is in ${WORK}/main-road.log)")
endfunction()

execute_process(COMMAND "${VELMORA}" --headless --input "${SCRIPT}" --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE log)
file(WRITE "${WORK}/main-road.log" "${log}")
if(NOT rc EQUAL 0)
  fail("the run exited with ${rc}")
endif()
string(FIND "${log}" "The run ended before its input script did" cut)
if(NOT cut EQUAL -1)
  fail("the run ended before its script")
endif()

# ---- the analytics file: the quests claimed, in the order claimed ----
file(STRINGS "${WORK}/data/analytics_events.jsonl" lines REGEX "\"service\":\"app\"")
set(main_done "")
set(daily_done 0)
set(all_clear 0)
set(dailies_after_all_clear OFF)
set(ads_watched "")
foreach(line IN LISTS lines)
  string(JSON event GET "${line}" event)
  if(event MATCHES "^mqc_(.*)$")
    list(APPEND main_done "${CMAKE_MATCH_1}")
  elseif(event MATCHES "^dqc_")
    math(EXPR daily_done "${daily_done} + 1")
    # A daily claimed after the last all-clear belongs to a later day, whose all-clear is still open.
    set(dailies_after_all_clear ON)
  elseif(event MATCHES "^dqs_")
    # So does a daily drawn after it ("dqs_": a new day's set begun).
    set(dailies_after_all_clear ON)
  elseif(event STREQUAL "daqc_DailyAllQuest")
    math(EXPR all_clear "${all_clear} + 1")
    set(dailies_after_all_clear OFF)
  elseif(event STREQUAL "ad_reward")
    string(JSON ad_type GET "${line}" params adType)
    list(APPEND ads_watched "${ad_type}")
  endif()
endforeach()

file(READ "${QUESTS}" table)
string(JSON rows LENGTH "${table}")
list(LENGTH main_done completed)
if(completed GREATER rows)
  fail("${completed} main quests were completed, but the table has ${rows}")
endif()
if(completed GREATER 0)
  math(EXPR last "${completed} - 1")
  foreach(i RANGE ${last})
    list(GET main_done ${i} id)
    string(JSON expected GET "${table}" ${i} id)
    if(NOT id STREQUAL expected)
      fail("main quest ${i} completed is \"${id}\", not the table's \"${expected}\"")
    endif()
  endforeach()
endif()

# ---- the save ----
execute_process(COMMAND "${SQLITE3}" "${WORK}/data/prefs.db" "select value from prefs where key='savedata'"
                RESULT_VARIABLE rc OUTPUT_VARIABLE save ERROR_VARIABLE sqlite_error)
if(NOT rc EQUAL 0 OR save STREQUAL "")
  fail("the save could not be read from the stored preferences: ${sqlite_error}")
endif()
string(JSON current GET "${save}" mainQuest questId)
if(completed LESS rows)
  string(JSON next GET "${table}" ${completed} id)
  if(NOT current STREQUAL next)
    fail("the save's main quest is \"${current}\", not \"${next}\" after ${completed} completed")
  endif()
endif()
string(JSON island GET "${save}" currentIslandIndex)
set(all_clear_phase "none")
string(JSON all_clear_type ERROR_VARIABLE no_all_clear TYPE "${save}" dailyAllQuest)
if(all_clear_type STREQUAL "OBJECT")
  string(JSON all_clear_phase GET "${save}" dailyAllQuest questPhase)
endif()

# The season: its name saved with the season's progress, and at least MIN_SEASON quests of the
# season's set claimed (phase 4).
string(JSON season_saved GET "${save}" currentSeasonEventName)
set(season_done 0)
string(JSON season_set LENGTH "${save}" currentSeasonEventQuests)
if(season_set GREATER 0)
  math(EXPR season_last "${season_set} - 1")
  foreach(i RANGE ${season_last})
    string(JSON phase GET "${save}" currentSeasonEventQuests ${i} questPhase)
    if(phase EQUAL 4)
      math(EXPR season_done "${season_done} + 1")
    endif()
  endforeach()
endif()

message(STATUS "main quests completed: ${completed} (now \"${current}\"); daily quests claimed: "
               "${daily_done}; all-clears claimed: ${all_clear} (the save's: phase ${all_clear_phase}); "
               "island index: ${island}; advertisements watched: ${ads_watched}; season: \"${season_saved}\", "
               "${season_done} season quests claimed")

if(completed LESS MIN_MAIN)
  fail("only ${completed} main quests were completed (${main_done}), not ${MIN_MAIN}; the road stopped at \"${current}\"")
endif()
if(daily_done LESS MIN_DAILY)
  fail("${daily_done} daily quests were claimed, not ${MIN_DAILY}")
endif()
if(NOT all_clear EQUAL MIN_ALL_CLEAR)
  fail("the all-clear was claimed ${all_clear} times, not ${MIN_ALL_CLEAR}")
endif()
# The save's all-clear record is the day's: completed when the road's last daily claim was the
# all-clear, still open (phase 2 or 3) when the road went on to a later day's dailies.
if(MIN_ALL_CLEAR GREATER 0 AND NOT dailies_after_all_clear AND NOT all_clear_phase EQUAL 4)
  fail("the save's all-clear record is in phase ${all_clear_phase}, not completed (4)")
endif()
if(dailies_after_all_clear AND NOT (all_clear_phase EQUAL 2 OR all_clear_phase EQUAL 3))
  fail("the save's all-clear record is in phase ${all_clear_phase}, not open (2 or 3) for the later day")
endif()
list(LENGTH ads_watched ads_count)
if(ads_count LESS MIN_ADS)
  fail("${ads_count} rewarded advertisements were watched (${ads_watched}), not ${MIN_ADS}")
endif()
if(MIN_SEASON GREATER 0 AND NOT season_saved STREQUAL SEASON_NAME)
  fail("the save's season is \"${season_saved}\", not ${SEASON_NAME}")
endif()
if(season_done LESS MIN_SEASON)
  fail("${season_done} season quests were claimed, not ${MIN_SEASON}")
endif()
if(island LESS MIN_ISLAND)
  fail("the road reached island ${island}, not ${MIN_ISLAND}")
endif()
