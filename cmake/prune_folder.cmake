# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# cmake -DFOLDER=DIR -DKEEP=FILE -P prune_folder.cmake
# Removes from DIR every file whose name is not a line of FILE. A picture, sound
# or event the story no longer makes would otherwise stay in an old build's
# application folder, where the game and the checker would still find it.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${KEEP} keep)
file(GLOB present RELATIVE ${FOLDER} ${FOLDER}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST keep AND NOT IS_DIRECTORY ${FOLDER}/${name})
    message(STATUS "Removing ${FOLDER}/${name}, which the build no longer makes")
    file(REMOVE ${FOLDER}/${name})
  endif()
endforeach()
