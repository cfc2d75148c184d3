# `cmake --install` into a temporary prefix: every file in its place and nothing else; the
# installed program started from another folder finds the installed module, also when the whole
# tree has been moved; a sonora.xm in the current folder comes first, --module before both.
set(work ${BINARY_DIR}/install-check)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/elsewhere)
set(prefix ${work}/usr)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}\n${errors}")
endif()

set(expected
  bin/glimmora
  share/applications/glimmora.desktop
  share/doc/glimmora/CHANGELOG.md.gz
  share/doc/glimmora/README.md.gz
  share/doc/glimmora/changelog.gz
  share/doc/glimmora/copyright
  share/doc/glimmora/docs/capture.md.gz
  share/doc/glimmora/docs/finer-grid.md.gz
  share/doc/glimmora/docs/glimmora.png
  share/doc/glimmora/docs/realtime-and-sound.md.gz
  share/doc/glimmora/docs/viewer.md.gz
  share/doc/glimmora/docs/web.md.gz
  share/glimmora/sonora.xm
  share/icons/hicolor/128x128/apps/glimmora.png
  share/icons/hicolor/256x256/apps/glimmora.png
  share/icons/hicolor/48x48/apps/glimmora.png
  share/man/man6/glimmora.6.gz)
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BINARY_DIR}/sonora.xm ${prefix}/share/glimmora/sonora.xm
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the installed module is not the composed one")
endif()
execute_process(COMMAND gzip -dc ${prefix}/share/man/man6/glimmora.6.gz OUTPUT_VARIABLE page RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed man page is not gzip: ${code}")
endif()
# The options, and the keys and exit codes as sections of their own, each from --help's tables.
foreach(text ".TH GLIMMORA 6" "\\-\\-from" "\\-\\-module" "\\-\\-capture" ".SH \"KEYS\"\n.TP\n\\fBEscape, q\\fR"
             ".SH \"EXIT STATUS\"\n.TP\n\\fB0\\fR" "\\fB129, 130, 143\\fR" "\\fB255\\fR")
  string(FIND "${page}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the man page has no '${text}'")
  endif()
endforeach()

# Runs the installed program in a folder; checks its exit code and, when given, a text on stderr.
function(run_installed program folder expected_code expected_text)
  execute_process(COMMAND ${program} --capture --key 20:27 ${ARGN} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${program} ${ARGN} in ${folder}: exit code ${code}, expected ${expected_code}\n${errors}")
  endif()
  if(expected_text)
    string(FIND "${errors}" "${expected_text}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${program} ${ARGN} in ${folder}: no '${expected_text}' in\n${errors}")
    endif()
  endif()
endfunction()

execute_process(COMMAND ${prefix}/bin/glimmora --version OUTPUT_VARIABLE version RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT version MATCHES "^glimmora [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "--version of the installed program: ${code} '${version}'")
endif()
run_installed(${prefix}/bin/glimmora ${work}/elsewhere 0 "")

file(RENAME ${prefix} ${work}/moved)
set(moved ${work}/moved/bin/glimmora)
run_installed(${moved} ${work}/elsewhere 0 "")
file(WRITE ${work}/elsewhere/sonora.xm "not a module")
run_installed(${moved} ${work}/elsewhere 255 "MIDAS Error: Invalid module file")
run_installed(${moved} ${work}/elsewhere 0 "" --module ${work}/moved/share/glimmora/sonora.xm)
file(REMOVE ${work}/elsewhere/sonora.xm ${work}/moved/share/glimmora/sonora.xm)
run_installed(${moved} ${work}/elsewhere 255 "MIDAS Error: File does not exist")
file(REMOVE_RECURSE ${work})
