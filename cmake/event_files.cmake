# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# rufunari_encode_events(OUTPUTS SOURCE_DIR DEST_DIR [COPY_SOURCES]):
# a story's event files 00 to 10, each the UTF-8 source SOURCE_DIR/NN.rfn
# encoded into DEST_DIR/NN, the code page 932 file the game reads. With
# COPY_SOURCES each source is copied beside its event file, as an author's story
# folder holds both. The list OUTPUTS is set to every file made.
function(rufunari_encode_events outputs source_dir dest_dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "COPY_SOURCES" "" "")
  set(made "")
  foreach(number RANGE 0 10)
    if(number LESS 10)
      set(name "0${number}")
    else()
      set(name "${number}")
    endif()
    set(source ${source_dir}/${name}.rfn)
    set(event ${dest_dir}/${name})
    file(RELATIVE_PATH shown ${CMAKE_BINARY_DIR} ${event})
    set(files ${event})
    set(copy "")
    if(arg_COPY_SOURCES)
      list(APPEND files ${event}.rfn)
      set(copy COMMAND ${CMAKE_COMMAND} -E copy ${source} ${event}.rfn)
    endif()
    add_custom_command(
      OUTPUT ${files}
      ${copy}
      COMMAND encode_events ${source} ${event}
      DEPENDS encode_events ${source}
      COMMENT "Encoding ${shown}"
      VERBATIM)
    list(APPEND made ${files})
  endforeach()
  set(${outputs} ${made} PARENT_SCOPE)
endfunction()
