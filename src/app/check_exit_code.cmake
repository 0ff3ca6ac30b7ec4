# Runs velmora with ARGS (separated by |) and checks that it exits with EXPECT, not merely with
# something other than 0: a crash or an exhausted memory must not pass for a refusal.
string(REPLACE "|" ";" _args "${ARGS}")
execute_process(COMMAND "${VELMORA}" ${_args} RESULT_VARIABLE rc)
if(NOT rc STREQUAL "${EXPECT}")
  message(FATAL_ERROR "velmora ${_args} exited with ${rc}, expected ${EXPECT}")
endif()
