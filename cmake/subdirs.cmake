# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# rufunari_add_subdirectories(): adds every direct subfolder that has a
# CMakeLists.txt, in name order, so a new asset folder or tool needs no edit here.
function(rufunari_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# rufunari_prune_folder(TARGET FOLDER FILES...): after TARGET is built, FOLDER
# holds only FILES (full paths) and removes whatever else an earlier build left.
function(rufunari_prune_folder target folder)
  set(names "")
  foreach(path IN LISTS ARGN)
    get_filename_component(name ${path} NAME)
    list(APPEND names ${name})
  endforeach()
  list(JOIN names "\n" text)
  set(keep ${CMAKE_CURRENT_BINARY_DIR}/${target}.keep)
  file(WRITE ${keep} "${text}\n")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DKEEP=${keep}
            -P ${PROJECT_SOURCE_DIR}/cmake/prune_folder.cmake
    VERBATIM)
endfunction()
