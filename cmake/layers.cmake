# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# rufunari_layer(TARGET FOLDER): makes FOLDER's headers reachable, as
# "FOLDER/name.h", to TARGET and to whatever links TARGET, and to nothing else.
# The source tree itself is on no include path: each folder is seen through a
# link of its own under the build tree, so a header included from a folder the
# target does not link is simply not found and the build stops there. That is
# what keeps the layers pointing one way.
function(rufunari_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # Made afresh at every configure, so a moved source tree is followed.
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The folders of the program's layers, lowest first (docs/layout.md). A
# target made in one of them compiles only that folder's sources and links
# only targets of its own folder or of a folder before it: a program that
# serves two layers lives in a folder above both (checker_cli/ above checker/
# and lsp/). rufunari_check_layers() holds every target to that once the whole
# tree is configured, so a link or a source that points back up stops the
# configure with the names of both. The checker needs no window, and an
# author's run of the game shows its findings, so it lies below the windows.
set(RUFUNARI_LAYERS progress engine sound stage ui tools checker window screens lsp checker_cli)

# The layer folder `path` (a file or folder of the source tree) stands in, in
# `out`; empty outside every layer.
function(rufunari_layer_of path out)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
  string(REGEX REPLACE "/.*" "" top "${relative}")
  if(top IN_LIST RUFUNARI_LAYERS)
    set(${out} ${top} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(rufunari_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    rufunari_targets_under(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(rufunari_check_layers)
  rufunari_targets_under(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    rufunari_layer_of(${dir} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    list(FIND RUFUNARI_LAYERS ${folder} level)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR source STREQUAL "sources-NOTFOUND")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} generated)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} in_tree)
      if(generated OR NOT in_tree)
        continue()
      endif()
      rufunari_layer_of(${path} owner)
      if(NOT owner STREQUAL folder)
        message(FATAL_ERROR "${target} (${folder}/) compiles ${source}, which belongs "
                "to ${owner}/: a program lives in the folder of the highest layer it serves")
      endif()
    endforeach()
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(more ${target} ${property})
      if(more)
        list(APPEND links ${more})
      endif()
    endforeach()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(link_dir ${link} SOURCE_DIR)
      rufunari_layer_of(${link_dir} link_folder)
      list(FIND RUFUNARI_LAYERS "${link_folder}" link_level)
      if(link_level GREATER level)
        message(FATAL_ERROR "${target} (${folder}/) links ${link} (${link_folder}/), "
                "a layer above it: move the code that needs both up, or turn the link around")
      endif()
    endforeach()
  endforeach()
endfunction()
