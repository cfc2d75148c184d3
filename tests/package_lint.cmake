# The Debian package of the build (cpack, as `make deb` makes it) passes lintian without an error
# or a warning. Skipped with a line that says so where lintian is not installed.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(STATUS "package_lint SKIPPED: lintian is not installed (scripts/bootstrap installs it)")
  return()
endif()
set(work ${BINARY_DIR}/package-lint)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND cpack -G DEB -B ${work} --config ${BINARY_DIR}/CPackConfig.cmake
                WORKING_DIRECTORY ${BINARY_DIR} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cpack failed (${code}):\n${out}")
endif()
file(GLOB packages ${work}/glimmora_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages in ${work}, not one")
endif()
# Errors and warnings only; a tag lintian cannot run for (or as root) is no finding.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${packages}
                RESULT_VARIABLE code OUTPUT_VARIABLE findings ERROR_VARIABLE notes)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" tagged "${findings}")
if(NOT code EQUAL 0 OR tagged)
  message(FATAL_ERROR "lintian on ${packages} (exit code ${code}):\n${findings}${notes}")
endif()
file(REMOVE_RECURSE ${work})
message(STATUS "lintian: the package has no error and no warning")
