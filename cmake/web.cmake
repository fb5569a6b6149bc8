# Browser builds: the site (build-web/site/: index.html with the game's .js, .wasm and .data
# beside it), its zip for any static host, and the tests that drive the site in headless
# Chromium. Needs the default build's generators (the same data on every system) and its
# mimosa-capture (the dumps and shots the browser's are compared with).
set(MIMOSA_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The programs of the other systems are not built here: the browser's one program is the game
# and, when the page's address asks, the capture runner.
set_target_properties(mimosa-rush mimosa-capture mimosa-assetgen mimosa-fontgen PROPERTIES EXCLUDE_FROM_ALL ON)

# A build tool made with the page's own code and run by Node.js: one file (the .wasm inside the
# .js) that reads and writes the build machine's files.
function(mimosa_node_tool name source library)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${MIMOSA_LAYER_tools})
  target_link_libraries(${name} PRIVATE ${library})
  target_link_options(${name} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -lhtml5)
  set_target_properties(${name} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
    CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
endfunction()

# The labels' face: the IPAexGothic file the Linux package depends on, shipped in the data.
include(${CMAKE_SOURCE_DIR}/cmake/ShippedFont.cmake)
# The glyphs of the title's labels, rendered ahead from that face for the page to draw the title
# with before the face is in (platform/web/Font.cpp). They are rendered by the page's own
# FreeType, in a build of the tool that Node.js runs here: the build machine's FreeType gives
# the same metrics but, on a few curved glyphs, coverage one level apart, and the title is to
# look exactly as the page's FreeType draws it.
find_program(MIMOSA_NODE NAMES node nodejs REQUIRED DOC "Node.js, which runs the build's own tools")
mimosa_node_tool(mimosa-glyphgen tools/glyphgen/main.cpp romp)
set(MIMOSA_TITLE_GLYPHS ${MIMOSA_DATA_DIR}/fonts/ipaexg-title.glyphs)
add_custom_command(
  OUTPUT ${MIMOSA_TITLE_GLYPHS}
  COMMAND ${MIMOSA_NODE} $<TARGET_FILE:mimosa-glyphgen> ${MIMOSA_STAGED_FONT} IPAexGothic ${MIMOSA_TITLE_GLYPHS}
  DEPENDS mimosa-glyphgen ${MIMOSA_STAGED_FONT}
  COMMENT "Rendering the title's glyphs ahead"
  VERBATIM)
add_custom_target(title-glyphs ALL DEPENDS ${MIMOSA_TITLE_GLYPHS})
add_dependencies(title-glyphs fonts)

# The two pictures the title's first frame decodes besides its girls (the start-up's sheet and
# the title's background), decoded ahead by the page's own decoder on Node.js and shipped as
# texels beside them (platform/web/Picture.h): the page then copies them instead of decoding.
mimosa_node_tool(mimosa-picturegen tools/web/picturegen.cpp platform)
set(MIMOSA_TEXELS_AHEAD texture/default.png)
set(MIMOSA_TEXELS_FILES "")
foreach(picture ${MIMOSA_TEXELS_AHEAD})
  set(texels ${MIMOSA_DATA_DIR}/${picture}.texels)
  add_custom_command(
    OUTPUT ${texels}
    COMMAND ${MIMOSA_NODE} $<TARGET_FILE:mimosa-picturegen> ${MIMOSA_DATA_DIR}/${picture} ${texels}
    DEPENDS mimosa-picturegen ${MIMOSA_DATA_DIR}/assets.list
    COMMENT "Decoding ${picture} ahead"
    VERBATIM)
  list(APPEND MIMOSA_TEXELS_FILES ${texels})
endforeach()
add_custom_target(texels-ahead ALL DEPENDS ${MIMOSA_TEXELS_FILES})
add_dependencies(texels-ahead assets)

# --- the program: the game, or the capture runner when the address asks for it ----------
add_executable(mimosa-web tools/web/main.cpp)
target_include_directories(mimosa-web PRIVATE ${MIMOSA_LAYER_tools})
target_link_libraries(mimosa-web PRIVATE mimosa-capture-runner)
add_dependencies(mimosa-web assets fonts title-glyphs texels-ahead)
set_target_properties(mimosa-web PROPERTIES
  OUTPUT_NAME mimosa-rush SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${MIMOSA_SITE_DIR}
  # emscripten's optimiser runs on Node.js and needs Debian's modules, which the machine's
  # Node.js may not search.
  CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
# The data folder is packed in two parts, both mounted at /data. mimosa-rush.data holds what the
# title uses before the player's first key: the start-up's sheet, the title's background, the
# girls it draws at random (game/Assets.h's kFirstGirl to kLastGirl) and its labels' glyphs
# rendered ahead; the program starts once it is in. Its music is in the rest: it is heard only
# from the player's first key, and the page lets no key through before the rest is in (the
# music waits for its file, platform/web/Arrival.cpp). mimosa-rush-more.data holds the rest: the page asks for
# it once the first frame is on the canvas and waits for it before the first key goes to the game
# (index.html). What tests write into the data folder (texture/test), the contact sheet and the
# list of generated files are in neither.
file(STRINGS ${CMAKE_SOURCE_DIR}/game/Assets.h MIMOSA_GIRL_LINES REGEX "k(First|Last)Girl = [0-9]+;")
string(REGEX MATCH "kFirstGirl = ([0-9]+)" _ "${MIMOSA_GIRL_LINES}")
set(MIMOSA_FIRST_GIRL ${CMAKE_MATCH_1})
string(REGEX MATCH "kLastGirl = ([0-9]+)" _ "${MIMOSA_GIRL_LINES}")
set(MIMOSA_LAST_GIRL ${CMAKE_MATCH_1})
if(MIMOSA_FIRST_GIRL STREQUAL "" OR MIMOSA_LAST_GIRL STREQUAL "")
  message(FATAL_ERROR "game/Assets.h names no kFirstGirl/kLastGirl: the title's part of the data cannot be listed")
endif()
set(MIMOSA_TITLE_DATA texture/default.png texture/bg/title.jpg fonts/ipaexg-title.glyphs)
foreach(picture ${MIMOSA_TEXELS_AHEAD})
  list(APPEND MIMOSA_TITLE_DATA ${picture}.texels)
endforeach()
foreach(girl RANGE ${MIMOSA_FIRST_GIRL} ${MIMOSA_LAST_GIRL})
  list(APPEND MIMOSA_TITLE_DATA texture/chara/${girl}.png)
endforeach()
set(MIMOSA_TITLE_PRELOADS "")
set(MIMOSA_MORE_EXCLUDES ${MIMOSA_DATA_DIR}/texture/test ${MIMOSA_DATA_DIR}/preview.png ${MIMOSA_DATA_DIR}/assets.list)
foreach(file ${MIMOSA_TITLE_DATA})
  list(APPEND MIMOSA_TITLE_PRELOADS "SHELL:--preload-file ${MIMOSA_DATA_DIR}/${file}@/data/${file}")
  list(APPEND MIMOSA_MORE_EXCLUDES ${MIMOSA_DATA_DIR}/${file})
endforeach()
target_link_options(mimosa-web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=FS -lidbfs.js -lhtml5
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/persist.js"
  ${MIMOSA_TITLE_PRELOADS})
set_property(TARGET mimosa-web APPEND PROPERTY LINK_DEPENDS ${MIMOSA_DATA_DIR}/assets.list ${MIMOSA_TITLE_GLYPHS}
  ${MIMOSA_TEXELS_FILES}
  ${CMAKE_SOURCE_DIR}/platform/web/persist.js)

# The rest of the data, with the loader the page adds (emscripten's file packager).
set(MIMOSA_MORE_DATA ${MIMOSA_SITE_DIR}/mimosa-rush-more.data)
set(MIMOSA_MORE_LOADER ${MIMOSA_SITE_DIR}/mimosa-rush-more.js)
add_custom_command(
  OUTPUT ${MIMOSA_MORE_DATA} ${MIMOSA_MORE_LOADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MIMOSA_SITE_DIR}
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${MIMOSA_MORE_DATA} --preload ${MIMOSA_DATA_DIR}@/data
          --exclude ${MIMOSA_MORE_EXCLUDES} --js-output=${MIMOSA_MORE_LOADER}
  DEPENDS ${MIMOSA_DATA_DIR}/assets.list ${MIMOSA_STAGED_FONT}
  COMMENT "Packing the data the title does not use into mimosa-rush-more.data"
  VERBATIM)
add_custom_target(more-data ALL DEPENDS ${MIMOSA_MORE_DATA} ${MIMOSA_MORE_LOADER})
add_dependencies(more-data assets fonts)

# The page, told where the pictures it decodes ahead with the browser's own decoder lie in
# mimosa-rush.data (platform/web/Picture.h): written after each link, from the loader's list.
set(MIMOSA_BROWSER_DECODED texture/bg/title.jpg)
list(JOIN MIMOSA_BROWSER_DECODED "|" MIMOSA_BROWSER_DECODED_ARG)
add_custom_command(TARGET mimosa-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE_IN=${CMAKE_SOURCE_DIR}/tools/web/site/index.html
          -DLOADER=${MIMOSA_SITE_DIR}/mimosa-rush.js -DPAGE_OUT=${MIMOSA_SITE_DIR}/index.html
          -DPICTURES=${MIMOSA_BROWSER_DECODED_ARG} -P ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
  VERBATIM)
set_property(TARGET mimosa-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/site/index.html
  ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake)

# --- the site's zip, for any static host ---------------------------------------------------
set(MIMOSA_WEB_ZIP ${CMAKE_BINARY_DIR}/mimosa-rush-web.zip)
add_custom_command(
  OUTPUT ${MIMOSA_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package/mimosa-rush-web
  COMMAND ${CMAKE_COMMAND} -E copy ${MIMOSA_SITE_DIR}/index.html ${MIMOSA_SITE_DIR}/mimosa-rush.js
          ${MIMOSA_SITE_DIR}/mimosa-rush.wasm ${MIMOSA_SITE_DIR}/mimosa-rush.data ${MIMOSA_MORE_LOADER}
          ${MIMOSA_MORE_DATA} ${MIMOSA_STAGED_LICENSE}
          ${CMAKE_BINARY_DIR}/package/mimosa-rush-web
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
          ${CMAKE_COMMAND} -E tar cf ${MIMOSA_WEB_ZIP} --format=zip mimosa-rush-web
  DEPENDS mimosa-web ${MIMOSA_SITE_DIR}/index.html ${MIMOSA_MORE_DATA} ${MIMOSA_MORE_LOADER} ${MIMOSA_STAGED_LICENSE}
  COMMENT "Packing mimosa-rush-web.zip"
  VERBATIM)
add_custom_target(package-web ALL DEPENDS ${MIMOSA_WEB_ZIP})

# --- tests: the site in headless Chromium (tests/web/), against the Linux runner -----------------
enable_testing()
set(MIMOSA_WEB_TESTS
  "DumpsOfTheKeyScriptsEqualLinux dumps"
  "ShotsOfTheKeyScriptsBesideLinux shots"
  "RealKeysPlayAWholeGameAndTheBestSurvivesAReload play"
  "StubbedPadMovesTheMenu gamepad"
  "TapHearsTheMusicAndAnEffectAfterTheStartGesture audio"
  "WithoutWebGLThePageSaysWhatItNeeds nowebgl"
  "TheTitleWaitsForTheRestOfItsDataThenPlaysOn rest")
foreach(entry IN LISTS MIMOSA_WEB_TESTS)
  separate_arguments(entry)
  list(GET entry 0 name)
  list(GET entry 1 case)
  add_test(NAME Web.${name}
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/web_test.py ${case}
                   --site ${MIMOSA_SITE_DIR} --capture ${MIMOSA_HOST_CAPTURE} --data ${MIMOSA_HOST_TOOLS}/data
                   --scripts ${CMAKE_SOURCE_DIR}/tests/identity/scripts.txt
                   --out ${CMAKE_BINARY_DIR}/test-output/${case})
  set_tests_properties(Web.${name} PROPERTIES TIMEOUT 480)
endforeach()
# The pictures decoded ahead, checked on Node.js with the page's own platform layer.
add_executable(picture-ahead-test tests/web/picture_ahead_test.cpp)
target_include_directories(picture-ahead-test PRIVATE ${MIMOSA_LAYER_platform})
target_link_libraries(picture-ahead-test PRIVATE platform)
target_link_options(picture-ahead-test PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -lhtml5)
set_target_properties(picture-ahead-test PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
  CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
add_test(NAME Web.PicturesDecodedAheadAreTakenOnlyForTheirOwnFile
         COMMAND ${MIMOSA_NODE} $<TARGET_FILE:picture-ahead-test> ${MIMOSA_DATA_DIR}/texture/chara/1.png
                 ${MIMOSA_DATA_DIR}/texture/chara/4.png ${CMAKE_BINARY_DIR}/test-output/picture-ahead)
