# The window started many times with the picture's size chosen in every way, each with a jump at
# start-up whose note comes before the first picture, and a show whose display goes away
# (scripts/check-window-runs, which skips with a line where Xvfb or taskset is missing; failed
# under CI).
include(${SOURCE_DIR}/cmake/skip_or_fail.cmake)
execute_process(COMMAND ${SOURCE_DIR}/scripts/check-window-runs ${BINARY_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(out MATCHES "check-window-runs SKIPPED: ([^\n]*)")
  skip_or_fail("the window's starts and ends" "${CMAKE_MATCH_1}")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the window's starts and ends: exit code ${code}")
endif()
