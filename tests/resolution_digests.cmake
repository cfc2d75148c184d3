# The show on every tested grid: S x 320 x 240 for S = 1, 2, 3 and 6, and the wider pictures of
# 16:9 at S = 1 and 2 (424x240, 848x480) and of 16:10 at S = 1 (384x240), the stepped show's digest
# of every picture and every music sample, one stored value per grid (S = 1 is the show's own
# digest, as in show_end_to_end), the same for 1, 2, 3, 7 and 16 drawing threads.
#
# ctest runs one test per grid and thread count (resolution_digests_640x480_threads_7: GRID=640x480
# THREADS=7), so that they run side by side; without GRID the script checks every grid in turn,
# and without THREADS every thread count.
#
# A change to what the show draws on a finer grid updates these values in the same commit and
# says why.
set(grids
  "320x240|c4fb7664ddd76150"
  "640x480|ae81d323e2c4be7c"
  "960x720|15221758a8932065"
  "1920x1440|a522e6a0e5cffdff"
  "424x240|efd6e9657c609c4d"
  "848x480|33cadc86a969561c"
  "384x240|f7143c633084a185")

set(thread_counts 16 7 3 2 1)
include(${SOURCE_DIR}/tests/support/show_runs.cmake)

set(work ${BINARY_DIR}/resolution-digests/every-grid)
if(DEFINED GRID)
  list(FILTER grids INCLUDE REGEX "^${GRID}\\|")
  if(NOT grids)
    message(FATAL_ERROR "no stored digest for the grid ${GRID}")
  endif()
  set(work ${BINARY_DIR}/resolution-digests/${GRID})
endif()
if(DEFINED THREADS)
  list(FIND thread_counts ${THREADS} listed)
  if(listed LESS 0)
    message(FATAL_ERROR "${THREADS} threads is not a tested thread count (${thread_counts})")
  endif()
  set(thread_counts ${THREADS})
  set(work ${work}-threads-${THREADS})
endif()
compose_into(${work})

set(failed "")
foreach(grid ${grids})
  string(REPLACE "|" ";" fields "${grid}")
  list(GET fields 0 resolution)
  list(GET fields 1 expected)
  foreach(threads ${thread_counts})
    set(run "${resolution} on ${threads} threads")
    stepped_show_digest(${work} show --resolution ${resolution} --threads ${threads})
    if(NOT show_error STREQUAL "")
      list(APPEND failed "${run}: ${show_error}")
      continue()
    endif()
    if(NOT show_frames EQUAL 10522)
      list(APPEND failed "${run}: not the whole show (${show_frames} frames)")
      continue()
    endif()
    message(STATUS "${run}: digest ${show_digest}")
    if(NOT show_digest STREQUAL expected)
      list(APPEND failed "${run}: digest ${show_digest}, expected ${expected}")
    endif()
  endforeach()
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
