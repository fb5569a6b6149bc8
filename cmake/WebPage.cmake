# Writes the site's index.html from tools/web/site/index.html, telling the page where in
# mimosa-rush.data the pictures it decodes ahead lie (the file packager's own list, in the
# program's loader): the page begins their decoding as soon as that part is in.
#   cmake -DPAGE_IN=... -DLOADER=mimosa-rush.js -DPAGE_OUT=... -DPICTURES=a.jpg|b.png -P WebPage.cmake
file(READ ${PAGE_IN} page)
file(READ ${LOADER} loader)
string(REPLACE "|" ";" pictures "${PICTURES}")
set(entries "")
foreach(picture ${pictures})
  string(REGEX MATCH "\\{\"filename\":\"/data/${picture}\",\"start\":([0-9]+),\"end\":([0-9]+)\\}" found "${loader}")
  if(NOT found)
    message(FATAL_ERROR "${LOADER} does not list /data/${picture} in the title's part of the data")
  endif()
  list(APPEND entries "\"/data/${picture}\": [${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}]")
endforeach()
list(JOIN entries ", " entries)
set(placeholder "/*@picturesAhead*/{}")
string(FIND "${page}" "${placeholder}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE_IN} has no ${placeholder} for the pictures decoded ahead")
endif()
string(REPLACE "${placeholder}" "{${entries}}" page "${page}")
file(WRITE ${PAGE_OUT}.tmp "${page}")
file(RENAME ${PAGE_OUT}.tmp ${PAGE_OUT})
