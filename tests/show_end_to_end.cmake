# The whole show with the stepped clock: per-part frame counts, the digest of every presented
# picture and of the music, exit code 0; once more under the sanitizers; and the same pictures
# and music whether PNG files are written or not.
#
# The expected values change only with the show's rules, its data or the composed module. A change
# that alters them on purpose updates them here in the same commit and says why.
set(expected_frames_opening 2305)
set(expected_frames_flight 3456)
set(expected_frames_interference 1537)
set(expected_frames_finale 3224)
set(expected_digest "c4fb7664ddd76150")
include(${SOURCE_DIR}/cmake/skip_or_fail.cmake)
include(${SOURCE_DIR}/tests/support/show_runs.cmake)

set(work ${BINARY_DIR}/end-to-end)
compose_into(${work})

function(run_stats binary label out_digest)
  execute_process(COMMAND ${binary} --stats WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message(STATUS "${label}:\n${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label}: exit code ${result}\n${errors}")
  endif()
  foreach(part opening flight interference finale)
    if(NOT output MATCHES "${part}: ([0-9]+) frames")
      message(FATAL_ERROR "${label}: no line for the ${part} part")
    endif()
    if(NOT CMAKE_MATCH_1 EQUAL expected_frames_${part})
      message(FATAL_ERROR "${label}: ${part} has ${CMAKE_MATCH_1} frames, expected ${expected_frames_${part}}")
    endif()
  endforeach()
  if(NOT output MATCHES "show: [0-9]+ frames in [^\n]*, digest ([0-9a-f]+)\n?$")
    message(FATAL_ERROR "${label}: the last line is not the show's line")
  endif()
  set(${out_digest} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

run_stats(${BINARY_DIR}/glimmora "show" digest)
if(NOT digest STREQUAL expected_digest)
  message(FATAL_ERROR "the show's digest is ${digest}, expected ${expected_digest}")
endif()

# Writing PNG files or not changes neither the pictures nor the music.
foreach(every 0 997)
  execute_process(COMMAND ${BINARY_DIR}/glimmora --capture ${work}/every-${every} --every ${every}
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "capture with --every ${every}: exit code ${result}\n${errors}")
  endif()
endforeach()
foreach(file frames.txt clock.txt sonora.wav)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${work}/every-0/${file} ${work}/every-997/${file}
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${file} differs between --every 0 and --every 997")
  endif()
endforeach()
file(GLOB pngs ${work}/every-997/frame-*.png)
list(LENGTH pngs png_count)
if(NOT png_count EQUAL 11)
  message(FATAL_ERROR "--every 997 wrote ${png_count} PNG files, expected 11")
endif()

if(SANITIZE_BINARY AND EXISTS ${SANITIZE_BINARY})
  run_stats(${SANITIZE_BINARY} "show under the sanitizers" sanitized_digest)
  if(NOT sanitized_digest STREQUAL digest)
    message(FATAL_ERROR "under the sanitizers the digest is ${sanitized_digest}, not ${digest}")
  endif()
else()
  skip_or_fail("the show under the sanitizers" "no sanitized build at '${SANITIZE_BINARY}' (make test builds it)")
endif()
