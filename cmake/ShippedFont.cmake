# The IPAexGothic file the Linux package depends on, copied with its licence into the staged data
# folder (data/fonts/) for the builds that ship it themselves: the browser's labels' face, and
# the Windows build's Japanese fallback. The `fonts` target stages both files.
set(MIMOSA_FONT_FILE /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf CACHE FILEPATH
    "IPAexGothic, the font file shipped with the game")
set(MIMOSA_FONT_LICENSE /usr/share/doc/fonts-ipaexfont-gothic/copyright CACHE FILEPATH
    "The licence text that ships with the font")
foreach(f ${MIMOSA_FONT_FILE} ${MIMOSA_FONT_LICENSE})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: install fonts-ipaexfont-gothic")
  endif()
endforeach()
set(MIMOSA_STAGED_FONT ${MIMOSA_DATA_DIR}/fonts/ipaexg.ttf)
set(MIMOSA_STAGED_LICENSE ${MIMOSA_DATA_DIR}/fonts/IPA_Font_License.txt)
add_custom_command(
  OUTPUT ${MIMOSA_STAGED_FONT} ${MIMOSA_STAGED_LICENSE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MIMOSA_DATA_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${MIMOSA_FONT_FILE} ${MIMOSA_STAGED_FONT}
  COMMAND ${CMAKE_COMMAND} -E copy ${MIMOSA_FONT_LICENSE} ${MIMOSA_STAGED_LICENSE}
  DEPENDS ${MIMOSA_FONT_FILE} ${MIMOSA_FONT_LICENSE}
  COMMENT "Staging the shipped font and its licence"
  VERBATIM)
add_custom_target(fonts ALL DEPENDS ${MIMOSA_STAGED_FONT} ${MIMOSA_STAGED_LICENSE})
