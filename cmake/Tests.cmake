# Included by the top-level CMakeLists.txt: every test of the build (Windows builds, cross-built
# and run under Wine, take theirs from cmake/windows.cmake).

if(WIN32)
  include(cmake/windows.cmake)
elseif(EMSCRIPTEN)
  include(cmake/web.cmake)
else()
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# gtest_discover_tests (CMake 3.25) splits a list given as a test property, so only the first
# variable would reach the tests: a script that ctest includes after the discovered tests sets
# the whole environment on them instead.
# XDG_DATA_HOME and XDG_CACHE_HOME keep the tests' best scores and remembered font choice out
# of the user's own folders.
set(MIMOSA_TEST_ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;MIMOSA_NO_DIALOGS=1;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache-home")
function(mimosa_test_environment target)
  set(script ${CMAKE_BINARY_DIR}/${target}-environment.cmake)
  file(WRITE ${script} "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${MIMOSA_TEST_ENVIRONMENT}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

file(GLOB_RECURSE ENGINE_TEST_SOURCES CONFIGURE_DEPENDS tests/engine/*.cpp tests/platform/*.cpp tests/support/*.cpp)
add_executable(brindle-tests ${ENGINE_TEST_SOURCES})
# libjpeg writes the CMYK and YCCK pictures the picture tests decode, libpng every kind of PNG
# (held up against SDL2_image's own decoding, on SDL surfaces).
target_link_libraries(brindle-tests PRIVATE brindle GTest::gtest_main JPEG::JPEG PNG::PNG SDL2::SDL2 ZLIB::ZLIB)
target_include_directories(brindle-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(brindle-tests assets)
gtest_discover_tests(brindle-tests WORKING_DIRECTORY ${MIMOSA_DATA_DIR} DISCOVERY_TIMEOUT 60)
mimosa_test_environment(brindle-tests)

# The game in a real window printing its mouse line, for the real-window mouse test.
add_executable(mimosa-window-probe tests/probes/WindowProbe.cpp)
target_include_directories(mimosa-window-probe PRIVATE ${MIMOSA_LAYER_tools})
target_link_libraries(mimosa-window-probe PRIVATE mimosa-app romp)

file(GLOB_RECURSE GAME_TEST_SOURCES CONFIGURE_DEPENDS tests/game/*.cpp tests/app/*.cpp tests/e2e/*.cpp tests/tools/*.cpp)
if(GAME_TEST_SOURCES)
  file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
  add_executable(romp-tests ${GAME_TEST_SOURCES} ${SUPPORT_SOURCES})
  target_link_libraries(romp-tests PRIVATE mimosa-app romp GTest::gtest_main)
  target_include_directories(romp-tests PRIVATE ${MIMOSA_LAYER_tools} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(romp-tests PRIVATE
    MIMOSA_CAPTURE="$<TARGET_FILE:mimosa-capture>"
    MIMOSA_RUSH="$<TARGET_FILE:mimosa-rush>"
    MIMOSA_WINDOW_PROBE="$<TARGET_FILE:mimosa-window-probe>"
    MIMOSA_ASSETGEN="$<TARGET_FILE:mimosa-assetgen>"
    MIMOSA_DATA="${MIMOSA_DATA_DIR}")
  add_dependencies(romp-tests assets mimosa-capture mimosa-rush mimosa-window-probe)
  gtest_discover_tests(romp-tests WORKING_DIRECTORY ${MIMOSA_DATA_DIR} DISCOVERY_TIMEOUT 60)
  mimosa_test_environment(romp-tests)
endif()

# The set-up script behind ./play and ./test (a failed build stops them) and the data staging
# rule (a missing file comes back). They test no compiled code, so only the plain build runs them.
if(NOT MIMOSA_SANITIZE AND NOT MIMOSA_TSAN AND NOT MIMOSA_FUZZ)
  add_test(NAME SetupScript.BuildFailuresStopTheScripts
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/setup_test.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME StageAssets.MissingFilesComeBackAndRetiredOnesGo
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/stage_assets_test.sh
            $<TARGET_FILE:mimosa-assetgen> ${CMAKE_SOURCE_DIR})
  # The identity test: fixed key scripts give the very dumps and pictures of
  # tests/identity/reference/ (remade by scripts/refresh-reference.sh).
  add_test(NAME Identity.KeyScriptsGiveTheReferenceDumpsAndPictures
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/identity/identity_test.sh $<TARGET_FILE:mimosa-capture>
            ${MIMOSA_DATA_DIR} ${CMAKE_BINARY_DIR}/test-output/identity)
  set_tests_properties(Identity.KeyScriptsGiveTheReferenceDumpsAndPictures PROPERTIES TIMEOUT 300)
endif()

# The install tree and the Debian package, made from this build; the sanitizer and fuzz
# builds are not what gets installed. Both share the build tree with the layer probes.
if(NOT MIMOSA_SANITIZE AND NOT MIMOSA_TSAN AND NOT MIMOSA_FUZZ)
  add_test(NAME Install.TreeIsCompleteAndTheInstalledProgramsRunFromRoot
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME Package.DebHasTheInstallTreeShlibDependsAndNoLintianError
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(Install.TreeIsCompleteAndTheInstalledProgramsRunFromRoot
    Package.DebHasTheInstallTreeShlibDependsAndNoLintianError PROPERTIES
    RESOURCE_LOCK build-tree TIMEOUT 240)
endif()

# --- layers test ----------------------------------------------------------------------
# The includes of every layer, checked by a script; and each library's real include paths,
# tried with one include of the layer above it, which the build must fail to find.
add_test(NAME Layers.EveryIncludeStaysInsideItsLayer
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/layers/CheckIncludes.cmake)
function(mimosa_layer_probe library header)
  set(source ${CMAKE_BINARY_DIR}/layer-probes/${library}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_library(layer-probe-${library} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(layer-probe-${library} PRIVATE ${library})
  add_test(NAME Layers.${library}CannotInclude:${header}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer-probe-${library})
  string(REPLACE "." "\\." pattern "${header}")
  set_tests_properties(Layers.${library}CannotInclude:${header} PROPERTIES
    PASS_REGULAR_EXPRESSION "${pattern}'?(: No such file or directory| file not found)"
    RESOURCE_LOCK build-tree)
endfunction()
mimosa_layer_probe(platform engine/core/Ref.h)
mimosa_layer_probe(brindle game/RompPlayer.h)
mimosa_layer_probe(romp app/Shell.h)
mimosa_layer_probe(mimosa-app tools/assetgen/Raster.h)
endif()  # NOT WIN32
