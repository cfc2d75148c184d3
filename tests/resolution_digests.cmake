# The show on every tested grid: S x 320 x 240 for S = 1, 2, 3 and 6, the stepped show's digest of
# every picture and every music sample, one stored value per grid (S = 1 is the show's own digest,
# as in show_end_to_end), the same for 1, 2, 3, 7 and 16 drawing threads.
#
# A change to what the show draws on a finer grid updates these values in the same commit and
# says why.
set(grids
  "320x240|9d27d3ba393aca09"
  "640x480|ce97de5cef529113"
  "960x720|aea23310f81994c1"
  "1920x1440|626de037e0e0f0c0")

set(thread_counts 16 7 3 2 1)

set(work ${BINARY_DIR}/resolution-digests)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${BINARY_DIR}/tools/compose/compose ${work}/sonora.xm RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "compose failed: ${result}")
endif()

set(failed "")
foreach(grid ${grids})
  string(REPLACE "|" ";" fields "${grid}")
  list(GET fields 0 resolution)
  list(GET fields 1 expected)
  foreach(threads ${thread_counts})
    set(run "${resolution} on ${threads} threads")
    execute_process(COMMAND ${BINARY_DIR}/glimmora --stats --resolution ${resolution} --threads ${threads}
                    WORKING_DIRECTORY ${work} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      list(APPEND failed "${run}: exit code ${result}: ${errors}")
      continue()
    endif()
    if(NOT output MATCHES "show: 10522 frames in [^\n]*, digest ([0-9a-f]+)\n?$")
      list(APPEND failed "${run}: not the whole show, or no digest:\n${output}")
      continue()
    endif()
    message(STATUS "${run}: digest ${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_1 STREQUAL expected)
      list(APPEND failed "${run}: digest ${CMAKE_MATCH_1}, expected ${expected}")
    endif()
  endforeach()
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
