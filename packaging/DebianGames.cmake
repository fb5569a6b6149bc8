# CPack pre-build script: in the Debian package the programs live in /usr/games, as Debian's
# policy has it for games; a plain `cmake --install` keeps them in bin/. The data lookup
# (../share/mimosa-rush from the program's folder) is the same from either folder.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "no ${usr}/bin to move into games/")
endif()
file(RENAME "${usr}/bin" "${usr}/games")
