# The browser backend's libraries (included by CMakeLists.txt after the platform target):
# FreeType from Debian's own source package, compiled with emscripten into this build folder
# once (scripts/web-freetype.sh, which returns at once when the library it would build is
# there), and stb_image from libstb-dev. emscripten's own system
# libraries (GL, html5, IDBFS) come with Debian's emscripten. Only the folders these need are
# on the include path: the build machine's /usr/include would bring glibc's headers in.
set(MIMOSA_WEB_FREETYPE ${CMAKE_BINARY_DIR}/freetype/install CACHE PATH
    "FreeType built with emscripten (made by scripts/web-freetype.sh when missing)")
execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-freetype.sh ${CMAKE_BINARY_DIR}/freetype/work ${MIMOSA_WEB_FREETYPE}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "FreeType could not be built for the browser (scripts/web-freetype.sh, "
                      "status ${status}; its messages are above)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-freetype.sh)
add_library(web-freetype STATIC IMPORTED)
set_target_properties(web-freetype PROPERTIES
  IMPORTED_LOCATION ${MIMOSA_WEB_FREETYPE}/lib/libfreetype.a
  INTERFACE_INCLUDE_DIRECTORIES ${MIMOSA_WEB_FREETYPE}/include/freetype2)

if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "/usr/include/stb/stb_image.h is missing: install libstb-dev")
endif()
file(CREATE_LINK /usr/include/stb ${MIMOSA_HOST_INCLUDE}/stb SYMBOLIC)

target_link_libraries(platform PRIVATE web-freetype)
target_include_directories(platform SYSTEM PRIVATE ${MIMOSA_HOST_INCLUDE}/stb)
