# The web build's program: one instance per run of the show (the page makes a fresh one to play
# again); the frame loops stay as they are and yield to the browser once per presented frame
# through Asyncify.
target_link_options(glimmora PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT=1
  -sMODULARIZE=1 -sEXPORT_NAME=createGlimmora -sENVIRONMENT=web
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648 -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS)

# The page beside the program.
foreach(page_file index.html page.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()
