# Bitmap fonts, made with our fontmaker from a free font Debian ships
# (fonts-dejavu-core): each gives ${ASSET_OUT}/fonts/<name>.fnt and its page
# <name>.png, and the same at twice the size under ${ASSET_OUT_2X}/fonts/.
set(FONT_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${FONT_BOLD})
  message(FATAL_ERROR "${FONT_BOLD} is missing: install fonts-dejavu-core (tools/setup.sh)")
endif()

# name|size|outline|fill|outline colour|characters
# number: the counters of the HUD and the panels, and the start panel's
# stamina countdown ("4:59"); white on a navy edge so they read over the sky,
# the track and the panel frames alike.
# overlay: the window's frame overlay (F3), "60 fps  16.7 ms  812 nodes".
# keycap: the names on the desktop key caps beside the buttons, navy on cream.
# padcap: the controller's buttons on their coloured badges.
# label: the settings page's volumes and key names (SDL's names: "Space",
# "Left Shift", "Keypad Enter", "F5", "[", ...), navy on the page's cream.
set(FONTS
  "number|28|3|FFFFFF|1B2440|0123456789-:"
  "label|20|0|1B2440|1B2440|ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:-+=/()[]'`!?&*#$%<>_@^~{}"
  "overlay|16|2|FFFFFF|1B2440|0123456789. fpsmnode"
  "keycap|12|0|1B2440|1B2440|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789↑↓←→ .,:-+=/()[]'`!?&*#$%<>_@^~{}"
  "padcap|14|2|FFFFFF|1B2440|ABXYSTR")

foreach(font ${FONTS})
  string(REPLACE "|" ";" parts "${font}")
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(GET parts 2 outline)
  list(GET parts 3 fill)
  list(GET parts 4 edge)
  list(GET parts 5 chars)
  foreach(zoom 1 2)
    set(out ${ASSET_OUT})
    if(zoom EQUAL 2)
      set(out ${ASSET_OUT_2X})
    endif()
    set(output ${out}/fonts/${name}.fnt)
    set(page ${out}/fonts/${name}.png)
    file(RELATIVE_PATH shown ${ASSET_OUT} ${output})
    add_custom_command(
      OUTPUT ${output} ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/fonts
      COMMAND fontmaker ${FONT_BOLD} ${size} ${outline} ${fill} ${edge} ${chars} ${output} ${zoom}
      DEPENDS fontmaker ${FONT_BOLD}
      COMMENT "Making ${shown}"
      VERBATIM)
    list(APPEND ASSET_OUTPUTS ${output} ${page})
  endforeach()
endforeach()
