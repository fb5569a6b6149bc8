# Stages the Windows release in STAGE (run with cmake -P, from cmake/windows.cmake):
#   STAGE/mimosa-rush/           the player's tree: the game, data/ (pictures, sounds, the font
#                                and its licence), LICENSE.txt and README.txt (CRLF)
#   STAGE/devtools/mimosa-rush/  the developer's: the runner and its notes, unpacked beside the game
#   STAGE/installer-files.nsh, STAGE/uninstaller-files.nsh
#                                the installer's file list and the uninstaller's, both from the
#                                player's tree, so the uninstaller removes what was installed
# and packs PLAYER_ZIP and DEVELOPER_ZIP. Inputs: VERSION, GAME, CAPTURE, STRIP, DATA_DIR, FONT,
# FONT_LICENSE, README, CAPTURE_README, COPYRIGHT, STAGE, PLAYER_ZIP, DEVELOPER_ZIP.
cmake_minimum_required(VERSION 3.25)
foreach(var VERSION GAME CAPTURE STRIP DATA_DIR FONT FONT_LICENSE README CAPTURE_README COPYRIGHT STAGE PLAYER_ZIP
            DEVELOPER_ZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Stage.cmake: ${var} is not set")
  endif()
endforeach()

# Text for Windows: CRLF line ends, whatever the source had.
function(copy_crlf from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

function(strip_into program folder)
  get_filename_component(name ${program} NAME)
  file(COPY ${program} DESTINATION ${folder})
  # Players get the programs without their debug information.
  execute_process(COMMAND ${STRIP} ${folder}/${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot strip ${folder}/${name}")
  endif()
endfunction()

file(REMOVE_RECURSE ${STAGE})
set(game_root ${STAGE}/mimosa-rush)
file(MAKE_DIRECTORY ${game_root}/data/fonts)
strip_into(${GAME} ${game_root})
# data/ beside the program, where it looks first, whatever the working folder.
file(COPY ${DATA_DIR}/texture ${DATA_DIR}/sound DESTINATION ${game_root}/data)
file(REMOVE_RECURSE ${game_root}/data/texture/test)  # pictures tests write
file(COPY ${FONT} DESTINATION ${game_root}/data/fonts)
copy_crlf(${FONT_LICENSE} ${game_root}/data/fonts/IPA_Font_License.txt)
copy_crlf(${COPYRIGHT} ${game_root}/LICENSE.txt)
copy_crlf(${README} ${game_root}/README.txt)

set(dev_root ${STAGE}/devtools/mimosa-rush)
file(MAKE_DIRECTORY ${dev_root})
strip_into(${CAPTURE} ${dev_root})
copy_crlf(${CAPTURE_README} ${dev_root}/CAPTURE.txt)

# The installer's lists: folders first, files in a stable order. Paths inside the tree use
# backslashes, as NSIS writes them on the target.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${game_root} ${game_root}/*)
list(SORT files)
set(install "; Made by packaging/windows/Stage.cmake: every file of the player's tree.\n")
set(uninstall "; Made by packaging/windows/Stage.cmake: the files the installer put in place.\n")
set(folders "")
set(current "")
foreach(f ${files})
  get_filename_component(dir ${f} DIRECTORY)
  string(REPLACE "/" "\\" windir "${dir}")
  string(REPLACE "/" "\\" winfile "${f}")
  set(key "<top>/${dir}")
  if(NOT key STREQUAL current)
    set(current "${key}")
    if(dir STREQUAL "")
      string(APPEND install "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "SetOutPath \"$INSTDIR\\${windir}\"\n")
      list(APPEND folders "${dir}")
    endif()
  endif()
  string(APPEND install "File \"${game_root}/${f}\"\n")
  string(APPEND uninstall "Delete \"$INSTDIR\\${winfile}\"\n")
endforeach()
# Every folder and its parents, deepest first; RMDir without /r leaves a folder the player
# put something of their own in.
set(all_folders "")
foreach(dir ${folders})
  while(NOT dir STREQUAL "")
    list(APPEND all_folders "${dir}")
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES all_folders)
list(SORT all_folders)
list(REVERSE all_folders)
foreach(dir ${all_folders})
  string(REPLACE "/" "\\" windir "${dir}")
  string(APPEND uninstall "RMDir \"$INSTDIR\\${windir}\"\n")
endforeach()
file(WRITE ${STAGE}/installer-files.nsh "${install}")
file(WRITE ${STAGE}/uninstaller-files.nsh "${uninstall}")

foreach(pack "${PLAYER_ZIP}|${STAGE}" "${DEVELOPER_ZIP}|${STAGE}/devtools")
  string(REPLACE "|" ";" pack "${pack}")
  list(GET pack 0 zip)
  list(GET pack 1 from)
  file(REMOVE ${zip})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip mimosa-rush
                  WORKING_DIRECTORY ${from} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot pack ${zip}")
  endif()
endforeach()
