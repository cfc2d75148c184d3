# The show in a web browser (emscripten): the show's code exactly as in the native build, the
# platform layer without its SDL2 and libpng files, and the page's canvas, keys, Web Audio output
# and exit (the files of this folder) in their place. libxmp is Debian's, compiled with emcc by
# scripts/build-web into GLIMMORA_WEB_XMP (include/ and lib/).
set(GLIMMORA_WEB_XMP "" CACHE PATH "libxmp compiled for the web: the folder holding include/ and lib/")
if(NOT EXISTS ${GLIMMORA_WEB_XMP}/lib/libxmp.a)
  message(FATAL_ERROR "no libxmp for the web in '${GLIMMORA_WEB_XMP}' (make web builds it)")
endif()

foreach(native_only program.cpp window.cpp audio_device.cpp png_writer.cpp video_encoder.cpp)
  list(REMOVE_ITEM platform_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/${native_only})
endforeach()
file(GLOB web_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(glimmora_platform STATIC ${platform_SOURCES} ${web_SOURCES})
target_include_directories(glimmora_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(glimmora_platform PRIVATE ${GLIMMORA_WEB_XMP}/include)
target_compile_options(glimmora_platform PRIVATE ${GLIMMORA_WARNINGS})
# As libxmp itself was compiled; otherwise xmp.h includes emscripten.h inside its extern "C".
target_compile_definitions(glimmora_platform PRIVATE XMP_SYM_VISIBILITY)
target_link_libraries(glimmora_platform PUBLIC ${GLIMMORA_WEB_XMP}/lib/libxmp.a)

add_executable(glimmora src/control/entry.cpp)
target_compile_options(glimmora PRIVATE ${GLIMMORA_WARNINGS} ${GLIMMORA_STRICT_FP})
target_link_libraries(glimmora PRIVATE glimmora_core)
# One instance per run of the show (the page makes a fresh one to play again); the frame loops stay
# as they are and yield to the browser once per presented frame through Asyncify.
target_link_options(glimmora PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT=1
  -sMODULARIZE=1 -sEXPORT_NAME=createGlimmora -sENVIRONMENT=web
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=0 -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS)

# The page beside the program.
foreach(page_file index.html page.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()
