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
