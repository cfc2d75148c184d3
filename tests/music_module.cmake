# The composed music module: written twice with the same bytes, read by libxmp as the show needs it
# (xm-check: 29 positions of stored 64-row patterns, speed 6 at 150 BPM, 185.6 s, no clipping), and
# read by an independent player, openmpt123, to the same length when it is installed; and its render
# measured against the show's sync rows and every target of scripts/measure-music.
# Run as: cmake -DSOURCE_DIR=... -DBINARY_DIR=... -P music_module.cmake
set(compose ${BINARY_DIR}/tools/compose/compose)
set(check ${BINARY_DIR}/tools/compose/xm-check)
foreach(program ${compose} ${check})
  if(NOT EXISTS ${program})
    message(FATAL_ERROR "${program} is not built")
  endif()
endforeach()

set(dir ${BINARY_DIR}/music_module_test)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})

execute_process(COMMAND ${compose} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "compose without an output file should fail")
endif()

foreach(name first second)
  execute_process(COMMAND ${compose} ${dir}/${name}.xm RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compose failed (${rc}): ${err}")
  endif()
endforeach()
file(SHA256 ${dir}/first.xm first_hash)
file(SHA256 ${dir}/second.xm second_hash)
if(NOT first_hash STREQUAL second_hash)
  message(FATAL_ERROR "two runs of compose wrote different modules")
endif()

execute_process(COMMAND ${check} ${dir}/first.xm --wav ${dir}/first.wav
                RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
message(STATUS "${report}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xm-check rejects the module (${rc}) ${err}")
endif()

# The hits on the sync rows, the arrangement, the hook, the drums, the sounds, the mix, loudness,
# true peak, the lead against the bass (renders of single voices by xm-check --solo), the returns,
# the tracker's effects and the ending (python3 and ffmpeg: scripts/bootstrap).
execute_process(COMMAND ${SOURCE_DIR}/scripts/measure-music --wav ${dir}/first.wav --module ${dir}/first.xm
                        --build ${BINARY_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE figures ERROR_VARIABLE err)
message(STATUS "${figures}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the music misses its targets (${rc}) ${err}")
endif()

find_program(OPENMPT123 openmpt123)
if(NOT OPENMPT123)
  include(${SOURCE_DIR}/cmake/skip_or_fail.cmake)
  skip_or_fail("the second reader of the module" "openmpt123 is not installed")
  return()
endif()
execute_process(COMMAND ${OPENMPT123} --info ${dir}/first.xm
                RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE info_err)
string(REGEX MATCH "Duration[.]*: *([0-9]+):([0-9]+)[.]([0-9]+)" found "${info}${info_err}")
if(NOT rc EQUAL 0 OR NOT found)
  message(FATAL_ERROR "openmpt123 cannot read the module (${rc}):\n${info}${info_err}")
endif()
# minutes:seconds.fraction, the fraction read as milliseconds
set(minutes ${CMAKE_MATCH_1})
set(seconds ${CMAKE_MATCH_2})
string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 fraction)
math(EXPR milliseconds "${minutes} * 60000 + ${seconds} * 1000 + ${fraction}")
math(EXPR difference "${milliseconds} - 185600")
message(STATUS "openmpt123 length: ${milliseconds} ms")
if(difference GREATER 100 OR difference LESS -100)
  message(FATAL_ERROR "openmpt123 gives ${milliseconds} ms, libxmp 185600 ms")
endif()
