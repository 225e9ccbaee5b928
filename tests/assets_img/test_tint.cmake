# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# The event pictures light the cast's drawings with img_tint, at configure
# time, where the night sprites are lit by render_svg --tint: each channel
# times the tint's, (a * b + 127) / 255. The two must agree, or a figure in an
# event picture would not be the sprite beside it. Run with -DTINT_MODULE=...

include(${TINT_MODULE})

# Each case: tint | drawing | the drawing in that light.
set(cases
  # White turns into the tint and black stays black.
  "B8B0D4|fill='#ffffff' stroke='#000000'|fill='#b8b0d4' stroke='#000000'"
  # Rounded as the renderer rounds, and small channels keep two digits.
  "808080|#0a0b0c #ff8001|#050606 #804001"
  # Capitals are colours too.
  "B8B0D4|#FFFFFF|#b8b0d4"
  # A colour that is already another's tinted value is tinted once, not twice.
  "B8B0D4|a='#ffffff' b='#b8b0d4' c='#ffffff'|a='#b8b0d4' b='#8579b0' c='#b8b0d4'"
  # Anything that is not a six-digit colour is left as it is.
  "B8B0D4|url(#sky) #abc id='f00baa'|url(#sky) #abc id='f00baa'"
  # The neutral light changes nothing.
  "FFFFFF|#3b3350 #fff0e6|#3b3350 #fff0e6")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 tint)
  list(GET case 1 drawing)
  list(GET case 2 expected)
  img_tint(got "${drawing}" ${tint})
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "img_tint(${drawing}, ${tint}):\n  got      ${got}\n  expected ${expected}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} tint case(s) failed")
endif()
