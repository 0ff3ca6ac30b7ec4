# The developer console and its windows, the prepared states, the balance panel, the sign-in test
# scenes and the costume fitting tool are compiled only into development builds (the test components
# only where a scene uses them): the game's binary holds their code and the console's window names
# exactly when DEVELOPMENT is true.
# Arguments: VELMORA (the game's binary), DEVELOPMENT (ON or OFF), NM (the symbol lister).
execute_process(COMMAND "${NM}" -C --defined-only "${VELMORA}" RESULT_VARIABLE rc OUTPUT_VARIABLE symbols
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${VELMORA}: ${err}")
endif()
file(STRINGS "${VELMORA}" names REGEX "Popup/(AdminPopup|AddItemPopup|ElapseTimePopup)")
set(found "")
# What the game itself reaches in a development build; the test components belong to test scenes
# (the game links them only where a scene uses them), so a build for players must merely lack them.
set(parts "AdminPopup::" "AddItemPopup::" "ElapseTimePopup::" "NumberFormatCheck::" "Admin::TakeScreenShot"
          "Admin::SetFacilityLevel" "ScriptedStates::" "BalanceAdmin::" "AuthSampleTest::AnonyLogin"
          "CostumeToolManager::")
set(test_parts "GoldPathTest::" "RewardTest::" "SnapEffect::" "BoundUtil::" "TestManager::")
foreach(part ${parts})
  string(FIND "${symbols}" "${part}" at)
  if(NOT at EQUAL -1)
    list(APPEND found "${part}")
  endif()
endforeach()
if(DEVELOPMENT)
  list(LENGTH found n)
  list(LENGTH parts wanted)
  if(NOT n EQUAL wanted OR NOT names)
    message(FATAL_ERROR "a development build lacks developer tools: found only ${found}")
  endif()
  message(STATUS "the development build holds the developer tools: ${found}")
else()
  foreach(part ${test_parts})
    string(FIND "${symbols}" "${part}" at)
    if(NOT at EQUAL -1)
      list(APPEND found "${part}")
    endif()
  endforeach()
  if(found OR names)
    message(FATAL_ERROR "a build for players holds developer tools: ${found} ${names}")
  endif()
  message(STATUS "the build for players holds no developer tools")
endif()
