# The window started many times with the picture's size chosen in every way, each with a jump at
# start-up whose note comes before the first picture (scripts/check-window-starts, which skips
# with a line where Xvfb or taskset is missing; failed under CI).
include(${SOURCE_DIR}/cmake/skip_or_fail.cmake)
execute_process(COMMAND ${SOURCE_DIR}/scripts/check-window-starts ${BINARY_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(out MATCHES "check-window-starts SKIPPED: ([^\n]*)")
  skip_or_fail("the window's starts" "${CMAKE_MATCH_1}")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the window's starts: exit code ${code}")
endif()
