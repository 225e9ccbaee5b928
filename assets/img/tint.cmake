# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# img_tint(VAR TEXT TINT): TEXT with every #RRGGBB colour multiplied by TINT
# (RRGGBB), channel by channel, as render_svg --tint does a sprite.
function(img_tint var text tint)
  set(hex "[0-9a-fA-F]")
  string(REGEX MATCHALL "#${hex}${hex}${hex}${hex}${hex}${hex}" colours "${text}")
  list(REMOVE_DUPLICATES colours)
  foreach(colour IN LISTS colours)
    # Marked until the end, so that no colour is tinted twice.
    set(out "~tinted~")
    foreach(at 1 3 5)
      string(SUBSTRING "${colour}" ${at} 2 a)
      math(EXPR from "${at} - 1")
      string(SUBSTRING "${tint}" ${from} 2 b)
      math(EXPR v "(0x${a} * 0x${b} + 127) / 255" OUTPUT_FORMAT HEXADECIMAL)
      string(SUBSTRING "${v}" 2 -1 v)
      string(LENGTH "${v}" digits)
      if(digits LESS 2)
        set(v "0${v}")
      endif()
      string(APPEND out "${v}")
    endforeach()
    string(REPLACE "${colour}" "${out}" text "${text}")
  endforeach()
  string(REPLACE "~tinted~" "#" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
