# Writes the files Debian wants in usr/share/doc/glimmora of the package, into OUTPUT_DIR:
# changelog.gz (a Debian changelog of this native package: one entry for VERSION by MAINTAINER
# at DATE, pointing at CHANGELOG.md beside it) and copyright, and a compressed copy of the man
# page MANPAGE as MANPAGE.gz; and the user's documents USER_DOCS (paths under SOURCE_DIR,
# separated by commas) compressed in the same folders, the README's picture beside them as it is.
# gzip -9n: the smallest file, without a time stamp in it.
find_program(GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(WRITE ${OUTPUT_DIR}/changelog
  "glimmora (${VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${VERSION}: see /usr/share/doc/glimmora/CHANGELOG.md.gz for every change.\n\n"
  " -- ${MAINTAINER}  ${DATE}\n")
file(WRITE ${OUTPUT_DIR}/copyright
  "glimmora ${VERSION}: a real-time audiovisual show\n\n"
  "Copyright ${YEAR} ${MAINTAINER}\n\n"
  "The program, its generated pictures, scenes and music were made by its developers. The\n"
  "repository names no licence yet: no rights are granted beyond those of the law.\n\n"
  "The font picture the show writes its texts with is drawn at build time from the DejaVu\n"
  "fonts (fonts-dejavu-core and fonts-dejavu-extra in Debian):\n"
  "  Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark\n"
  "  of Bitstream, Inc. DejaVu changes are in the public domain. See\n"
  "  /usr/share/doc/fonts-dejavu-core/copyright for the terms.\n")
foreach(file ${OUTPUT_DIR}/changelog ${CHANGELOG_MD} ${MANPAGE})
  get_filename_component(name ${file} NAME)
  execute_process(COMMAND ${GZIP} -9nc ${file} OUTPUT_FILE ${OUTPUT_DIR}/${name}.gz RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed: ${result}")
  endif()
endforeach()
file(REMOVE ${OUTPUT_DIR}/changelog)
string(REPLACE "," ";" user_docs "${USER_DOCS}")
foreach(doc IN LISTS user_docs)
  get_filename_component(folder ${OUTPUT_DIR}/${doc} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(doc MATCHES "\\.png$")
    configure_file(${SOURCE_DIR}/${doc} ${OUTPUT_DIR}/${doc} COPYONLY)
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9nc ${SOURCE_DIR}/${doc} OUTPUT_FILE ${OUTPUT_DIR}/${doc}.gz RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${doc} failed: ${result}")
  endif()
endforeach()
