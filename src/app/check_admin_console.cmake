# The developer console played by its script on a copy of the data folder the first-run check
# leaves, then checked from what the game wrote. A development build: the save's gold lies between
# 100000 and a little more (gold set to 0, then 100000 added, then a few seconds of income), the
# count "abc" was refused and no mouse doll was added, and the clean screenshot is in the data
# folder. A build for players: none of it (no console, no picture, the gold as the tutorial left it).
# The item typed with the count "abc" is woolBall_00: its count stays as the first run left it.
# Arguments: VELMORA, SQLITE3, FIRST_RUN, WORK, SCRIPT, DEVELOPMENT, PICTURE (the screenshot's name).
include("${CMAKE_CURRENT_LIST_DIR}/play_on_first_run.cmake")
string(JSON golds GET "${save}" golds)
# The count of woolBall_00 in a save text (0 when it holds none).
function(wool_balls text out)
  set(n 0)
  if(text MATCHES "\"key\":\"woolBall_00\",\"value\":([0-9]+)")
    set(n ${CMAKE_MATCH_1})
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()
execute_process(COMMAND "${SQLITE3}" "${FIRST_RUN}/data/prefs.db" "select value from prefs where key='savedata'"
                OUTPUT_VARIABLE first_save)
wool_balls("${first_save}" balls_before)
wool_balls("${save}" balls_after)
set(picture "${WORK}/data/${PICTURE}")
if(DEVELOPMENT)
  if(golds LESS 100000 OR golds GREATER 150000)
    fail("the save holds ${golds} gold, not the 100000 the console set")
  endif()
  string(FIND "${log}" "invalid value count: abc" refused)
  if(refused EQUAL -1)
    fail("the count \"abc\" was not refused")
  endif()
  if(NOT balls_after EQUAL balls_before)
    fail("the refused count changed woolBall_00 from ${balls_before} to ${balls_after}")
  endif()
  if(NOT EXISTS "${picture}")
    fail("TakeScreenShot wrote no ${picture}")
  endif()
  file(SIZE "${picture}" size)
  if(size LESS 1000)
    fail("${picture} is only ${size} bytes")
  endif()
  message(STATUS "gold ${golds}, the count refused, the picture ${size} bytes")
else()
  string(FIND "${log}" "AdminPopup" console)
  if(NOT console EQUAL -1 OR EXISTS "${picture}" OR NOT golds LESS 100000)
    fail("a build for players ran the developer console (gold ${golds})")
  endif()
  message(STATUS "no console in a build for players (gold ${golds})")
endif()
