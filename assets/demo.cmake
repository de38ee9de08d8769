# The engine showcase (flipside --demo): pictures drawn from SVG sources, a
# sprite sheet and a particle burst described by hand, and a bitmap font; the
# pictures and the font in both sets (the hand-made sheet's frames are 1x
# pixels, so it keeps its 1x page whatever set is drawn).
set(DEMO_SRC ${CMAKE_CURRENT_SOURCE_DIR}/demo)
set(DEMO_OUT ${ASSET_OUT}/demo)

file(GLOB DEMO_PICTURES CONFIGURE_DEPENDS ${DEMO_SRC}/*.svg)
foreach(svg ${DEMO_PICTURES})
  get_filename_component(name ${svg} NAME_WE)
  draw_svg_sets(${svg} demo/${name}.png)
endforeach()

file(GLOB DEMO_LISTS CONFIGURE_DEPENDS ${DEMO_SRC}/*.plist)
foreach(plist ${DEMO_LISTS})
  get_filename_component(name ${plist} NAME)
  add_custom_command(OUTPUT ${DEMO_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${plist} ${DEMO_OUT}/${name}
    DEPENDS ${plist}
    COMMENT "Copying demo/${name}" VERBATIM)
  list(APPEND ASSET_OUTPUTS ${DEMO_OUT}/${name})
endforeach()

set(DEMO_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(DEMO_CHARS " !'.,:-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
foreach(zoom 1 2)
  set(out ${DEMO_OUT})
  if(zoom EQUAL 2)
    set(out ${ASSET_OUT_2X}/demo)
  endif()
  add_custom_command(OUTPUT ${out}/font.fnt ${out}/font.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND fontmaker ${DEMO_FONT} 28 2 FFFFFF 25304A ${DEMO_CHARS} ${out}/font.fnt ${zoom}
    DEPENDS fontmaker ${DEMO_FONT}
    COMMENT "Making the demo font (${zoom}x)" VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out}/font.fnt ${out}/font.png)
endforeach()
