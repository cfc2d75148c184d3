# glimmora-inspect: the file list, the sizes, a few telling values, and a clear failure when the
# output folder cannot be made.
set(inspect ${BINARY_DIR}/tools/inspect/glimmora-inspect)
set(dir ${BINARY_DIR}/inspect-check)
file(REMOVE_RECURSE ${dir})

execute_process(COMMAND ${inspect} ${dir} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "glimmora-inspect failed (${result}): ${errors}")
endif()

set(expected
  "sine.bin|1024" "blend.bin|262144" "scale.bin|16384"
  "tunnel-320x240.bin|153600" "ripple-320x240.bin|153600"
  "tunnel-320x200.bin|128000" "ripple-320x200.bin|128000"
  "image-A.pal|4871" "image-B.pal|4871" "image-background.pal|77575" "image-font.pal|30675"
  "background-320x240.bin|307200" "background-320x200.bin|256000" "font-pixels.bin|119600")
foreach(slot 00 01 02 03 04 05 06 07 08 09 10 11)
  list(APPEND expected "slot${slot}.bin|262144")
endforeach()
set(problems "")
foreach(entry ${expected})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 size)
  if(NOT EXISTS ${dir}/${name})
    list(APPEND problems "${name} missing")
  else()
    file(SIZE ${dir}/${name} actual)
    if(NOT actual EQUAL size)
      list(APPEND problems "${name} has ${actual} bytes, not ${size}")
    endif()
  endif()
endforeach()
set(nonEmpty random.txt font.txt scene-1.bin scene-2.bin scene-3.bin
    image-A.png image-B.png image-background.png image-font.png
    background-320x240.png background-320x200.png font.png)
foreach(slot 00 01 02 03 04 05 06 07 08 09 10 11)
  list(APPEND nonEmpty slot${slot}.png)
endforeach()
foreach(name ${nonEmpty})
  if(NOT EXISTS ${dir}/${name})
    list(APPEND problems "${name} missing")
  else()
    file(SIZE ${dir}/${name} actual)
    if(actual EQUAL 0)
      list(APPEND problems "${name} is empty")
    endif()
  endif()
endforeach()

file(STRINGS ${dir}/random.txt draws)
list(LENGTH draws drawCount)
list(GET draws 0 firstDraw)
if(NOT drawCount EQUAL 1000 OR NOT firstDraw STREQUAL "30450")
  list(APPEND problems "random.txt: ${drawCount} lines, first ${firstDraw} (want 1000 lines, first 30450)")
endif()

file(READ ${dir}/sine.bin sineHex OFFSET 256 LIMIT 1 HEX)
if(NOT sineHex STREQUAL "80")
  list(APPEND problems "sine.bin[256] is 0x${sineHex}, not 128")
endif()

# The scan of the embedded font sheet must find exactly the letters' column ranges.
set(glyphs
  "7 27" "30 50" "53 73" "76 96" "98 118" "121 137" "139 159" "162 182" "185 193" "196 209"
  "210 233" "234 243" "246 277" "280 300" "303 323" "325 345" "348 368" "371 391" "394 413"
  "416 433" "436 456" "458 480" "482 517" "519 541" "543 566" "568 589" "598 598")
file(STRINGS ${dir}/font.txt fontLines)
list(GET fontLines 0 glyphCount)
list(SUBLIST fontLines 1 -1 glyphLines)
if(NOT glyphCount STREQUAL "27")
  list(APPEND problems "font.txt: ${glyphCount} glyphs, not 27")
elseif(NOT glyphLines STREQUAL glyphs)
  list(APPEND problems "font.txt glyph columns differ: ${glyphLines}")
endif()

# A folder that cannot be made (its parent is a file) ends with a message and a failure code.
set(blocker ${BINARY_DIR}/inspect-check-blocker)
file(WRITE ${blocker} "")
execute_process(COMMAND ${inspect} ${blocker}/out RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "glimmora-inspect: cannot")
  list(APPEND problems "an unusable folder gave exit ${result} and message '${errors}'")
endif()
file(REMOVE ${blocker})

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
file(REMOVE_RECURSE ${dir})
message(STATUS "glimmora-inspect wrote every file")
