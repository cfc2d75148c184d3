# The same show for any number of drawing threads: the stepped --stats digest for 1, 2, 3, 7 and 16
# threads, and a whole capture (frames.txt, clock.txt, the music and the PNG files) on 1 and on 16
# threads, byte for byte.
set(expected_digest "c4fb7664ddd76150")

include(${SOURCE_DIR}/tests/support/show_runs.cmake)

set(work ${BINARY_DIR}/show-threads)
compose_into(${work})

foreach(threads 1 2 3 7 16)
  stepped_show_digest(${work} show --threads ${threads})
  if(NOT show_error STREQUAL "")
    message(FATAL_ERROR "--threads ${threads}: ${show_error}")
  endif()
  message(STATUS "--threads ${threads}: digest ${show_digest}")
  if(NOT show_digest STREQUAL expected_digest)
    message(FATAL_ERROR "--threads ${threads}: the digest is ${show_digest}, expected ${expected_digest}")
  endif()
endforeach()

foreach(threads 1 16)
  execute_process(COMMAND ${BINARY_DIR}/glimmora --capture ${work}/threads-${threads} --every 997 --threads ${threads}
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "capture on ${threads} threads: exit code ${result}\n${errors}")
  endif()
endforeach()
file(GLOB pngs RELATIVE ${work}/threads-1 ${work}/threads-1/frame-*.png)
list(LENGTH pngs png_count)
if(NOT png_count EQUAL 11)
  message(FATAL_ERROR "the capture wrote ${png_count} PNG files, expected 11")
endif()
foreach(file frames.txt clock.txt sonora.wav ${pngs})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${work}/threads-1/${file} ${work}/threads-16/${file}
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${file} differs between 1 and 16 threads")
  endif()
endforeach()
file(STRINGS ${work}/threads-1/frames.txt lines)
list(LENGTH lines line_count)
if(NOT line_count EQUAL 10522)
  message(FATAL_ERROR "frames.txt has ${line_count} lines, expected 10522")
endif()
