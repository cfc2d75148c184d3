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
install(FILES ${GLIMMORA_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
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
set(CPACK_PACKAGE_DESCRIPTION "Three keyframe-animated 3D scenes, full-screen 2D effects and glowing text, all drawn in software into a 320 x 240 frame, in step with its own XM module.")
set(CPACK_PACKAGE_CONTACT "glimmora developers <glimmora@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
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
