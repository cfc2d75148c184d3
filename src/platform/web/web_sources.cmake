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
# The file of the finer grids' masters the page was built with (scripts/build-web runs
# tools/pack-masters and passes what it prints): the program checks the fetched file against it.
set(GLIMMORA_WEB_MASTERS "" CACHE STRING "size in bytes and FNV-1a (hex) of image-masters.bin, as pack-masters prints them")
if(NOT GLIMMORA_WEB_MASTERS MATCHES "^([0-9]+) ([0-9a-f]+)$")
  message(FATAL_ERROR "GLIMMORA_WEB_MASTERS is '${GLIMMORA_WEB_MASTERS}', not the size and FNV-1a of image-masters.bin (make web passes them)")
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/web/web_image_masters.cpp PROPERTIES COMPILE_DEFINITIONS
  "GLIMMORA_WEB_MASTERS_BYTES=${CMAKE_MATCH_1}u;GLIMMORA_WEB_MASTERS_DIGEST=0x${CMAKE_MATCH_2}ull")
