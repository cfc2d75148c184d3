# The web build's program: one instance per run of the show (the page makes a fresh one to play
# again); the run's loop stays as it is and yields to the browser once per presented frame
# through Asyncify, which has to follow the indirect calls of the show's steps. The memory holds
# the arena and the snapshot store of the jumps (about 40 MB).
target_link_options(glimmora PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXPORT_NAME=createGlimmora -sENVIRONMENT=web
  -sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=0 -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS)

# The page beside the program.
foreach(page_file index.html page.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()
