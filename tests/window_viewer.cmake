# The window as a viewer drives it, under Xvfb with xdotool: every key and mouse action of the
# overlay and the control bar (scripts/check-window-viewer, which skips with a line where Xvfb,
# xdotool or ffmpeg is missing; failed under CI). Screenshots of each step stay in window-viewer/.
include(${SOURCE_DIR}/cmake/skip_or_fail.cmake)
execute_process(COMMAND ${SOURCE_DIR}/scripts/check-window-viewer ${BINARY_DIR} ${BINARY_DIR}/window-viewer
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(out MATCHES "check-window-viewer SKIPPED: ([^\n]*)")
  skip_or_fail("the window's viewer controls" "${CMAKE_MATCH_1}")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the window's viewer controls: exit code ${code}")
endif()
