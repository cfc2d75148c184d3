# The web build's program: one instance per run of the show (the page makes a fresh one to play
# again). The browser calls the run once per animation frame and each call returns, so the
# program needs no Asyncify. The memory starts with room for the arena and the snapshot store of
# the jumps (about 40 MB) and may grow for the finer grids (--resolution); a malloc that fails
# returns null as natively, for the program to report or do without. The memory is imported: the
# page hands each instance the one the first made, and sbrk tells it how much of it an instance
# used.
target_link_options(glimmora PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createGlimmora -sENVIRONMENT=web
  -sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648 -sABORTING_MALLOC=0 -sEXIT_RUNTIME=1
  -sIMPORTED_MEMORY=1 -sEXPORTED_FUNCTIONS=_main,_sbrk -sEXPORTED_RUNTIME_METHODS=FS)

# The page beside the program.
foreach(page_file index.html page.js viewer.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()
