# The web build's platform layer: the platform's files without those that use SDL2, libpng or
# other programs, and the page's canvas, keys, Web Audio output and exit (this folder) in their
# place. libxmp is Debian's, compiled with emcc by scripts/build-web into GLIMMORA_WEB_XMP.
set(GLIMMORA_WEB_XMP "" CACHE PATH "libxmp compiled for the web: the folder holding include/ and lib/")
if(NOT EXISTS ${GLIMMORA_WEB_XMP}/lib/libxmp.a)
  message(FATAL_ERROR "no libxmp for the web in '${GLIMMORA_WEB_XMP}' (make web builds it)")
endif()
foreach(native_only run/program.cpp run/show_loop.cpp run/png_writer.cpp run/video_encoder.cpp machine/window.cpp
                    machine/window_overlay.cpp machine/audio_device.cpp machine/interrupt.cpp)
  list(REMOVE_ITEM platform_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/${native_only})
endforeach()
file(GLOB web_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
list(APPEND platform_SOURCES ${web_SOURCES})
