# Writes OUTPUT, the header with the program's version: the project's version, and the git
# revision when the sources are a checkout (with "-dirty" for uncommitted changes). The file is
# only rewritten when its text changes, so a build without changes recompiles nothing.
set(version "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=10 --exclude=*
                  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE revision ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(result EQUAL 0 AND revision)
    set(version "${version} (git ${revision})")
  endif()
endif()
set(text "// Written by cmake/version.cmake.\n#pragma once\nconstexpr const char glimmoraVersion[] = \"${version}\";\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
