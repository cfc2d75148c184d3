# For the checks in tests/*.cmake: a part of a check that cannot run here. Under CI=true (where
# scripts/bootstrap has installed every tool the tests use) that fails the check; elsewhere one
# line says what is left out and why, and the check goes on without it.
function(skip_or_fail what why)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "${what} cannot run under CI: ${why}")
  endif()
  message(STATUS "SKIPPED: ${what}: ${why}")
endfunction()
