# Windows builds: the game as a GUI program, the unit tests that need no window (run under
# Wine by scripts/wine-run.sh) and the player package mimosa-rush-win64.zip.
target_link_options(mimosa-rush PRIVATE -mwindows)

# The glyph face's fallback, shipped with the game and added privately at run time when the
# system's choice for "Meiryo" is not a Japanese face.
set(MIMOSA_FONT_FILE /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf CACHE FILEPATH
    "IPAexGothic, shipped as the Japanese fallback face")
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
  COMMENT "Staging the fallback font and its licence"
  VERBATIM)
add_custom_target(fonts ALL DEPENDS ${MIMOSA_STAGED_FONT} ${MIMOSA_STAGED_LICENSE})

# GoogleTest from Debian's source package (libgtest-dev ships /usr/src/googletest), built
# with the cross-compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB_RECURSE WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS tests/engine/*.cpp)
# Its death test empties fontconfig's configuration, which means nothing to GDI.
list(FILTER WINDOWS_TEST_SOURCES EXCLUDE REGEX "FontCharacterInfoTest\\.cpp$")
add_executable(brindle-tests ${WINDOWS_TEST_SOURCES} tests/support/Support.cpp tests/windows/TempDir.cpp)
target_link_libraries(brindle-tests PRIVATE brindle gtest_main)
target_include_directories(brindle-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(brindle-tests PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/windows/Posix.h)
add_dependencies(brindle-tests assets)

# --- tests under Wine inside Xvfb (scripts/wine-run.sh, tests/windows/) ----------------------
# The engine's unit tests in four shards at once (each starts Wine and a hidden window; one
# process for all of them takes about a minute). Left out: what rests on SDL alone (the mix
# tap, conversion to the mixer's output rate, the virtual joystick), death tests whose expected text needs POSIX regular expressions (GoogleTest's own on
# Windows lets "." stop at a line end), and two pictures whose half-pixel edges and texel
# centres Wine's Direct3D rounds the other way (the closing note of the Windows work lists each).
enable_testing()
set(MIMOSA_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
set(MIMOSA_XVFB xvfb-run -a -s "-screen 0 1024x768x24")
set(MIMOSA_WINE_EXCLUDED
    LoadSoundDeathTest.FatalErrorsNameTheOwnerAndTheFile
    MusicDeathTest.MissingTrackIsFatal
    RuntimeDeathTest.MissingDefaultSheetIsFatalAsMainLine77
    NodeDraw.AnchoredRectangles
    NodeDraw.PictureAtItsOwnSizeShowsEveryTexelOnce
    SoundEffectTest.SameEffectTwiceRestartsWithOneCopy
    SoundEffectTest.DifferentEffectsMix
    MusicTest.SupersededLoadFreesItsTrackAndOnlyTheLastPlays
    MusicTest.BurstOfPlaysEndsWithTheLastTrack
    WaveConversion.EveryPcmAndFloatFormatPlaysItsValuesInStereoAtTheOutputRate
    InputTest.ControllerAxesAndButtonsAndItsDisappearance
    InputTest.ControllerButtonsAndHatReadAsTheirKeys)
list(JOIN MIMOSA_WINE_EXCLUDED ":" excluded)
set(MIMOSA_WINE_SHARDS 4)
math(EXPR last_shard "${MIMOSA_WINE_SHARDS} - 1")
foreach(shard RANGE ${last_shard})
  add_test(NAME Windows.UnitTests${shard}
           COMMAND ${MIMOSA_XVFB} ${MIMOSA_WINE_RUN} $<TARGET_FILE:brindle-tests> --gtest_filter=-${excluded}
           WORKING_DIRECTORY ${MIMOSA_DATA_DIR})
  set_tests_properties(Windows.UnitTests${shard} PROPERTIES
    ENVIRONMENT "GTEST_TOTAL_SHARDS=${MIMOSA_WINE_SHARDS};GTEST_SHARD_INDEX=${shard};MIMOSA_NO_DIALOGS=1"
    TIMEOUT 240)
endforeach()

add_test(NAME Windows.EqualDumpsOnBothSystems
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/equal_dumps.sh ${MIMOSA_HOST_TOOLS}/mimosa-capture
                 $<TARGET_FILE:mimosa-capture> ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/equal-dumps)
set_tests_properties(Windows.EqualDumpsOnBothSystems PROPERTIES TIMEOUT 300)

add_test(NAME Windows.WindowSmoke
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/window_smoke.sh $<TARGET_FILE:mimosa-rush>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/window-smoke)
set_tests_properties(Windows.WindowSmoke PROPERTIES TIMEOUT 300)

add_test(NAME Windows.FatalBoxesNameTheFile
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/fatal_boxes.sh $<TARGET_FILE:mimosa-rush>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/fatal-boxes)
set_tests_properties(Windows.FatalBoxesNameTheFile PROPERTIES TIMEOUT 400)

# --- the player package ------------------------------------------------------------------
set(MIMOSA_ZIP ${CMAKE_BINARY_DIR}/mimosa-rush-win64.zip)
set(MIMOSA_ZIP_ROOT ${CMAKE_BINARY_DIR}/package/mimosa-rush)
add_custom_command(
  OUTPUT ${MIMOSA_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MIMOSA_ZIP_ROOT}/data/fonts
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mimosa-rush> $<TARGET_FILE:mimosa-capture> ${MIMOSA_ZIP_ROOT}
  # Players get the programs without their debug information.
  COMMAND ${CMAKE_STRIP} ${MIMOSA_ZIP_ROOT}/$<TARGET_FILE_NAME:mimosa-rush> ${MIMOSA_ZIP_ROOT}/$<TARGET_FILE_NAME:mimosa-capture>
  # data/ beside the programs, where they look first, whatever the working folder.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MIMOSA_DATA_DIR}/texture ${MIMOSA_ZIP_ROOT}/data/texture
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MIMOSA_DATA_DIR}/sound ${MIMOSA_ZIP_ROOT}/data/sound
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MIMOSA_ZIP_ROOT}/data/texture/test  # pictures tests write
  COMMAND ${CMAKE_COMMAND} -E copy ${MIMOSA_STAGED_FONT} ${MIMOSA_STAGED_LICENSE} ${MIMOSA_ZIP_ROOT}/data/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/windows/README.txt ${MIMOSA_ZIP_ROOT}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
          ${CMAKE_COMMAND} -E tar cf ${MIMOSA_ZIP} --format=zip mimosa-rush
  DEPENDS mimosa-rush mimosa-capture ${MIMOSA_DATA_DIR}/assets.list ${MIMOSA_STAGED_FONT} ${MIMOSA_STAGED_LICENSE}
          ${CMAKE_SOURCE_DIR}/docs/windows/README.txt
  COMMENT "Packing mimosa-rush-win64.zip"
  VERBATIM)
add_custom_target(package-win64 ALL DEPENDS ${MIMOSA_ZIP})
add_dependencies(package-win64 assets fonts)

# The identity test's key scripts under Wine: the same dumps as the Linux reference, byte for byte.
add_test(NAME Windows.IdentityDumps
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/identity/identity_test.sh --dumps-only $<TARGET_FILE:mimosa-capture>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/identity ${MIMOSA_XVFB} ${MIMOSA_WINE_RUN})
set_tests_properties(Windows.IdentityDumps PROPERTIES TIMEOUT 300)
