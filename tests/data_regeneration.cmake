# The generated sources in src/data must be exactly what their generators write today.
set(pairs
  "tools/make-scenes/make-scenes|scene_blobs.cpp"
  "tools/make-images/make-images|images.cpp")
set(failed "")
foreach(pair ${pairs})
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 generator)
  list(GET parts 1 source)
  set(fresh ${BINARY_DIR}/regenerated-${source})
  execute_process(COMMAND ${BINARY_DIR}/${generator} ${fresh} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND failed "${generator} failed (${result})")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${fresh} ${SOURCE_DIR}/src/data/${source}
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    list(APPEND failed "src/data/${source} differs from what ${generator} writes now: run `make data` and commit src/data")
  endif()
endforeach()

# The masters of the finer grids and the viewer's overlay font, from the same generator.
set(fresh_images ${BINARY_DIR}/regenerated-with-masters-images.cpp)
set(fresh_masters ${BINARY_DIR}/regenerated-image_masters.cpp)
set(fresh_overlay_font ${BINARY_DIR}/regenerated-overlay_font.cpp)
execute_process(COMMAND ${BINARY_DIR}/tools/make-images/make-images ${fresh_images} --masters ${fresh_masters}
                        --overlay-font ${fresh_overlay_font}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  list(APPEND failed "make-images --masters failed (${result})")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${fresh_masters} ${SOURCE_DIR}/src/data/image_masters.cpp
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    list(APPEND failed "src/data/image_masters.cpp differs from what make-images --masters writes now: run `make data` and commit src/data")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${fresh_overlay_font} ${SOURCE_DIR}/src/data/overlay_font.cpp
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    list(APPEND failed "src/data/overlay_font.cpp differs from what make-images --overlay-font writes now: run `make data` and commit src/data")
  endif()
endif()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
message(STATUS "generated data matches its generators")
