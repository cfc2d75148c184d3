# What the build makes besides the programs, and where `cmake --install` and the Debian package
# put it: the composed module, the man page, the icon and the desktop entry.

# The composed module, kept in the build tree and remade whenever the composer changes.
set(GLIMMORA_MODULE ${CMAKE_BINARY_DIR}/sonora.xm)
add_custom_command(OUTPUT ${GLIMMORA_MODULE}
  COMMAND compose ${GLIMMORA_MODULE}
  DEPENDS compose
  COMMENT "Composing sonora.xm")
add_custom_target(module ALL DEPENDS ${GLIMMORA_MODULE})

# The man page, made from the program's own --help and --version.
set(GLIMMORA_MANPAGE ${CMAKE_BINARY_DIR}/glimmora.6)
add_custom_command(OUTPUT ${GLIMMORA_MANPAGE}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:glimmora> -DOUTPUT=${GLIMMORA_MANPAGE}
          -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
  DEPENDS glimmora ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
  COMMENT "Writing the man page")
add_custom_target(manpage ALL DEPENDS ${GLIMMORA_MANPAGE})

# The maintainer: GLIMMORA_MAINTAINER when given, else the user name and e-mail of the
# repository's git settings (the ones its commits are signed with). The changelog's date is the
# last commit's, so the same tree gives the same package.
set(GLIMMORA_MAINTAINER "" CACHE STRING "Name <e-mail> of the package's maintainer (default: git config user.*)")
set(glimmora_maintainer "${GLIMMORA_MAINTAINER}")
set(glimmora_date "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} config user.name
                  OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} config user.email
                  OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%aD
                  OUTPUT_VARIABLE glimmora_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(glimmora_maintainer STREQUAL "" AND NOT git_name STREQUAL "" AND NOT git_email STREQUAL "")
    set(glimmora_maintainer "${git_name} <${git_email}>")
  endif()
endif()
if(glimmora_maintainer STREQUAL "")
  message(WARNING "no maintainer for the package: set GLIMMORA_MAINTAINER or git's user.name and user.email")
  set(glimmora_maintainer "glimmora developers <glimmora@localhost>")
endif()
if(glimmora_date STREQUAL "")
  set(glimmora_date "Thu, 01 Jan 2026 00:00:00 +0000")
endif()
string(REGEX MATCH "[0-9][0-9][0-9][0-9]" glimmora_year "${glimmora_date}")

# The package's documents and the compressed man page. Of the repository's documents, the ones
# for the people who play the show (not those about building and changing it).
set(GLIMMORA_DOCS ${CMAKE_BINARY_DIR}/package-docs)
set(GLIMMORA_USER_DOCS README.md docs/glimmora.png docs/viewer.md docs/capture.md docs/finer-grid.md
    docs/realtime-and-sound.md docs/web.md)
set(GLIMMORA_USER_DOC_FILES)
set(GLIMMORA_USER_DOC_SOURCES)
foreach(doc ${GLIMMORA_USER_DOCS})
  list(APPEND GLIMMORA_USER_DOC_SOURCES ${CMAKE_SOURCE_DIR}/${doc})
  if(doc MATCHES "\\.png$")
    list(APPEND GLIMMORA_USER_DOC_FILES ${doc})
  else()
    list(APPEND GLIMMORA_USER_DOC_FILES ${doc}.gz)
  endif()
endforeach()
list(TRANSFORM GLIMMORA_USER_DOC_FILES PREPEND ${GLIMMORA_DOCS}/ OUTPUT_VARIABLE glimmora_user_doc_outputs)
string(REPLACE ";" "," glimmora_user_docs "${GLIMMORA_USER_DOCS}")
add_custom_command(OUTPUT ${GLIMMORA_DOCS}/changelog.gz ${GLIMMORA_DOCS}/copyright ${GLIMMORA_DOCS}/CHANGELOG.md.gz
                          ${GLIMMORA_DOCS}/glimmora.6.gz ${glimmora_user_doc_outputs}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${GLIMMORA_DOCS} -DVERSION=${PROJECT_VERSION}
          "-DMAINTAINER=${glimmora_maintainer}" "-DDATE=${glimmora_date}" -DYEAR=${glimmora_year}
          -DCHANGELOG_MD=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DMANPAGE=${GLIMMORA_MANPAGE}
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DUSER_DOCS=${glimmora_user_docs}
          -P ${CMAKE_SOURCE_DIR}/cmake/package-docs.cmake
  DEPENDS ${GLIMMORA_MANPAGE} ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/package-docs.cmake
          ${GLIMMORA_USER_DOC_SOURCES}
  COMMENT "Writing the package's changelog and copyright, compressing the man page"
  VERBATIM)
add_custom_target(package-docs ALL DEPENDS ${GLIMMORA_DOCS}/changelog.gz)

# The icon, drawn from the show's own pictures.
set(GLIMMORA_ICON_SIZES 48 128 256)
set(GLIMMORA_ICONS)
foreach(size ${GLIMMORA_ICON_SIZES})
  list(APPEND GLIMMORA_ICONS ${CMAKE_BINARY_DIR}/icons/glimmora-${size}.png)
endforeach()
add_custom_command(OUTPUT ${GLIMMORA_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND make-icon ${CMAKE_BINARY_DIR}/icons ${GLIMMORA_ICON_SIZES}
  DEPENDS make-icon
  COMMENT "Drawing the icon")
add_custom_target(icon ALL DEPENDS ${GLIMMORA_ICONS})

install(TARGETS glimmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${GLIMMORA_MODULE} DESTINATION ${CMAKE_INSTALL_DATADIR}/glimmora)
install(FILES ${GLIMMORA_DOCS}/glimmora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${GLIMMORA_DOCS}/changelog.gz ${GLIMMORA_DOCS}/copyright ${GLIMMORA_DOCS}/CHANGELOG.md.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(doc ${GLIMMORA_USER_DOC_FILES})
  get_filename_component(folder ${doc} DIRECTORY)
  install(FILES ${GLIMMORA_DOCS}/${doc} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/glimmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${GLIMMORA_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/glimmora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME glimmora.png)
endforeach()

# `make deb`: a Debian package of the same install tree, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual show drawn in software")
# Lines of the extended description stay under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Three keyframe-animated 3D scenes, full-screen 2D effects and glowing text,\nall drawn in software into a 320 x 240 frame, in step with its own XM module.")
set(CPACK_PACKAGE_CONTACT "${glimmora_maintainer}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A show to watch, not a game to play.
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The package's program without its symbols (the build tree keeps them).
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names the libraries the program was linked against with their least versions
# (SDL2, libxmp, libpng, libstdc++, libc); without it the three of the show are named by hand.
find_program(GLIMMORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(GLIMMORA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libxmp4, libpng16-16")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
include(CPack)
