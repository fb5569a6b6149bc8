# Windows builds: the game as a GUI program, the unit tests that need no window (run under
# Wine by scripts/wine-run.sh) and the player package mimosa-rush-win64.zip.
target_link_options(mimosa-rush PRIVATE -mwindows)

# --- resources: the icon, the version information and the manifest of both programs -----------
# The icon is drawn by the default build's generator, like every other picture; windres
# (CMAKE_RC_COMPILER, cmake/mingw-w64.cmake) compiles each program's configured script.
enable_language(RC)
set(MIMOSA_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(MIMOSA_ICON_FILE ${MIMOSA_RESOURCE_DIR}/mimosa-rush.ico)
add_custom_command(
  OUTPUT ${MIMOSA_ICON_FILE}
  COMMAND ${MIMOSA_ASSETGEN} --ico ${MIMOSA_ICON_FILE}
  DEPENDS ${MIMOSA_ASSETGEN}
  COMMENT "Drawing the Windows icon"
  VERBATIM)
add_custom_target(windows-icon DEPENDS ${MIMOSA_ICON_FILE})
string(REPLACE "." "," MIMOSA_VERSION_COMMAS "${PROJECT_VERSION}.0")
set(MIMOSA_VERSION_QUAD "${PROJECT_VERSION}.0")
foreach(program mimosa-rush mimosa-capture)
  set(MIMOSA_PROGRAM ${program})
  if(program STREQUAL "mimosa-rush")
    set(MIMOSA_DESCRIPTION "Mimosa Rush, a two-lane arcade game")
  else()
    set(MIMOSA_DESCRIPTION "Mimosa Rush's headless runner (screenshots and state dumps)")
  endif()
  set(MIMOSA_MANIFEST_FILE ${MIMOSA_RESOURCE_DIR}/${program}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/mimosa-rush.manifest ${MIMOSA_MANIFEST_FILE} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${MIMOSA_RESOURCE_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${MIMOSA_RESOURCE_DIR}/${program}.rc)
  set_source_files_properties(${MIMOSA_RESOURCE_DIR}/${program}.rc PROPERTIES
    OBJECT_DEPENDS "${MIMOSA_ICON_FILE};${MIMOSA_MANIFEST_FILE}")
  add_dependencies(${program} windows-icon)
endforeach()

# The glyph face's fallback, shipped with the game and added privately at run time when the
# system's choice for "Meiryo" is not a Japanese face.
include(${CMAKE_SOURCE_DIR}/cmake/ShippedFont.cmake)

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
# process for all of them takes about a minute). Left out, each named in the list below: what
# rests on SDL alone (the mix tap, conversion to the mixer's output rate, the virtual
# joystick), death tests whose expected text needs POSIX regular expressions (GoogleTest's own
# on Windows lets "." stop at a line end), and two pictures whose half-pixel edges and texel
# centres Wine's Direct3D rounds the other way.
enable_testing()
set(MIMOSA_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
set(MIMOSA_XVFB ${CMAKE_SOURCE_DIR}/scripts/xvfb-run.sh -s "-screen 0 1024x768x24")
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
    InputManagerTest.ControllerAxesAndButtonsAndItsDisappearance
    InputManagerTest.ControllerButtonsAndHatReadAsTheirKeys)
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
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/equal_dumps.sh ${MIMOSA_HOST_CAPTURE}
                 $<TARGET_FILE:mimosa-capture> ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/equal-dumps)
set_tests_properties(Windows.EqualDumpsOnBothSystems PROPERTIES TIMEOUT 300)

# A play recorded by the Windows build in a real window under Wine replays on Linux to the same
# final dump (the other way round, the identity test's recorded play under Wine).
add_test(NAME Windows.ReplayRecordedUnderWinePlaysOnLinux
         COMMAND ${MIMOSA_XVFB} bash ${CMAKE_SOURCE_DIR}/tests/windows/replay_recorded.sh $<TARGET_FILE:mimosa-rush>
                 ${MIMOSA_HOST_CAPTURE} ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/replay-recorded)
set_tests_properties(Windows.ReplayRecordedUnderWinePlaysOnLinux PROPERTIES TIMEOUT 300)

add_test(NAME Windows.WindowSmoke
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/window_smoke.sh $<TARGET_FILE:mimosa-rush>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/window-smoke ${MIMOSA_ICON_FILE})
set_tests_properties(Windows.WindowSmoke PROPERTIES TIMEOUT 300)

add_test(NAME Windows.ScaledDisplayKeepsTheClientArea
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/scaled_window.sh $<TARGET_FILE:mimosa-rush>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/scaled-window)
set_tests_properties(Windows.ScaledDisplayKeepsTheClientArea PROPERTIES TIMEOUT 300)

add_test(NAME Windows.FatalBoxesNameTheFile
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/fatal_boxes.sh $<TARGET_FILE:mimosa-rush>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/fatal-boxes)
set_tests_properties(Windows.FatalBoxesNameTheFile PROPERTIES TIMEOUT 400)

# --- the player's zip, the developer's zip and the installer -----------------------------------
# packaging/windows/Stage.cmake stages both trees and packs both zips; makensis builds the
# installer from the player's tree with packaging/windows/installer.nsi.
set(MIMOSA_STAGE ${CMAKE_BINARY_DIR}/package)
set(MIMOSA_ZIP ${CMAKE_BINARY_DIR}/mimosa-rush-win64.zip)
set(MIMOSA_DEV_ZIP ${CMAKE_BINARY_DIR}/mimosa-rush-win64-devtools.zip)
set(MIMOSA_INSTALLER ${CMAKE_BINARY_DIR}/mimosa-rush-${PROJECT_VERSION}-setup.exe)
set(MIMOSA_STAGE_INPUTS
    ${CMAKE_SOURCE_DIR}/packaging/windows/Stage.cmake ${CMAKE_SOURCE_DIR}/docs/windows/README.txt
    ${CMAKE_SOURCE_DIR}/docs/windows/CAPTURE.txt ${CMAKE_SOURCE_DIR}/packaging/copyright
    ${MIMOSA_DATA_DIR}/assets.list ${MIMOSA_STAGED_FONT} ${MIMOSA_STAGED_LICENSE})
add_custom_command(
  OUTPUT ${MIMOSA_ZIP} ${MIMOSA_DEV_ZIP} ${MIMOSA_STAGE}/installer-files.nsh ${MIMOSA_STAGE}/uninstaller-files.nsh
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DGAME=$<TARGET_FILE:mimosa-rush>
          -DCAPTURE=$<TARGET_FILE:mimosa-capture> -DSTRIP=${CMAKE_STRIP} -DDATA_DIR=${MIMOSA_DATA_DIR}
          -DFONT=${MIMOSA_STAGED_FONT} -DFONT_LICENSE=${MIMOSA_STAGED_LICENSE}
          -DREADME=${CMAKE_SOURCE_DIR}/docs/windows/README.txt -DCAPTURE_README=${CMAKE_SOURCE_DIR}/docs/windows/CAPTURE.txt
          -DCOPYRIGHT=${CMAKE_SOURCE_DIR}/packaging/copyright -DSTAGE=${MIMOSA_STAGE}
          -DPLAYER_ZIP=${MIMOSA_ZIP} -DDEVELOPER_ZIP=${MIMOSA_DEV_ZIP}
          -P ${CMAKE_SOURCE_DIR}/packaging/windows/Stage.cmake
  DEPENDS mimosa-rush mimosa-capture ${MIMOSA_STAGE_INPUTS}
  COMMENT "Packing mimosa-rush-win64.zip and mimosa-rush-win64-devtools.zip"
  VERBATIM)
find_program(MIMOSA_MAKENSIS makensis REQUIRED)
add_custom_command(
  OUTPUT ${MIMOSA_INSTALLER}
  COMMAND ${MIMOSA_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${MIMOSA_STAGE} -DICON=${MIMOSA_ICON_FILE}
          -DOUTFILE=${MIMOSA_INSTALLER} ${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi
  DEPENDS ${MIMOSA_ZIP} ${MIMOSA_STAGE}/installer-files.nsh ${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi
          ${MIMOSA_ICON_FILE}
  COMMENT "Building the installer mimosa-rush-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(package-win64 ALL DEPENDS ${MIMOSA_ZIP} ${MIMOSA_DEV_ZIP} ${MIMOSA_INSTALLER})
add_dependencies(package-win64 assets fonts windows-icon)

add_test(NAME Windows.ProgramResources
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/windows/check_resources.py ${MIMOSA_ICON_FILE} ${PROJECT_VERSION}
                 ${MIMOSA_STAGE}/mimosa-rush/mimosa-rush.exe ${MIMOSA_STAGE}/devtools/mimosa-rush/mimosa-capture.exe)
add_test(NAME Windows.PlayerAndDeveloperZips
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/windows/check_zips.py ${MIMOSA_ZIP} ${MIMOSA_DEV_ZIP})
add_test(NAME Windows.InstallerInstallsStartsAndUninstalls
         COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/installer.sh ${MIMOSA_INSTALLER} ${MIMOSA_STAGE}/mimosa-rush
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/installer)
set_tests_properties(Windows.InstallerInstallsStartsAndUninstalls PROPERTIES
  ENVIRONMENT "MIMOSA_VERSION=${PROJECT_VERSION}" TIMEOUT 600)

# The identity test's key scripts under Wine: the same dumps as the Linux reference, byte for byte.
add_test(NAME Windows.IdentityDumps
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/identity/identity_test.sh --dumps-only $<TARGET_FILE:mimosa-capture>
                 ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/identity ${MIMOSA_XVFB} ${MIMOSA_WINE_RUN})
set_tests_properties(Windows.IdentityDumps PROPERTIES TIMEOUT 300)
