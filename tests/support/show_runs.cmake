# Set-up shared by the whole-show checks in tests/*.cmake (included, never run as a test itself).
# They run with SOURCE_DIR and BINARY_DIR set.

# An empty folder `work` holding the composed module as sonora.xm, the show's working folder.
function(compose_into work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${BINARY_DIR}/tools/compose/compose ${work}/sonora.xm RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "compose failed: ${result}")
  endif()
endfunction()

# The stepped show (`glimmora --stats` and the arguments after `prefix`) run in `work`, read from
# its last line: sets prefix_frames and prefix_digest, or prefix_error to what went wrong (then
# the other two are empty).
function(stepped_show_digest work prefix)
  execute_process(COMMAND ${BINARY_DIR}/glimmora --stats ${ARGN} WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${prefix}_frames "" PARENT_SCOPE)
  set(${prefix}_digest "" PARENT_SCOPE)
  set(${prefix}_error "" PARENT_SCOPE)
  if(NOT result EQUAL 0)
    set(${prefix}_error "exit code ${result}\n${errors}" PARENT_SCOPE)
  elseif(NOT output MATCHES "show: ([0-9]+) frames in [^\n]*, digest ([0-9a-f]+)\n?$")
    set(${prefix}_error "the last line is not the show's line:\n${output}" PARENT_SCOPE)
  else()
    set(${prefix}_frames ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${prefix}_digest ${CMAKE_MATCH_2} PARENT_SCOPE)
  endif()
endfunction()
