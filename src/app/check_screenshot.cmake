# Runs a short headless game with --screenshot and checks that the file is a PNG of the screen's
# size (1080 x 1920): signature, then the IHDR chunk with width and height.
file(REMOVE "${OUT}")
execute_process(COMMAND "${VELMORA}" --headless --frames 30 --data-dir "${DATA}" --screenshot "${OUT}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velmora exited with ${rc}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
file(READ "${OUT}" head LIMIT 24 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a0000000d494844520000043800000780")
  message(FATAL_ERROR "not a 1080 x 1920 PNG: ${head}")
endif()
file(SIZE "${OUT}" size)
if(size LESS 1000)
  message(FATAL_ERROR "the PNG is suspiciously small (${size} bytes)")
endif()
