# The engine showcase (flipside --demo): pictures drawn from SVG sources, a
# sprite sheet and a particle burst described by hand, and a bitmap font.
set(DEMO_SRC ${CMAKE_CURRENT_SOURCE_DIR}/demo)
set(DEMO_OUT ${ASSET_OUT}/demo)

file(GLOB DEMO_PICTURES CONFIGURE_DEPENDS ${DEMO_SRC}/*.svg)
foreach(svg ${DEMO_PICTURES})
  get_filename_component(name ${svg} NAME_WE)
  set(output ${DEMO_OUT}/${name}.png)
  draw_svg(${svg} ${output})
  list(APPEND ASSET_OUTPUTS ${output})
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
add_custom_command(OUTPUT ${DEMO_OUT}/font.fnt ${DEMO_OUT}/font.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_OUT}
  COMMAND fontmaker ${DEMO_FONT} 28 2 FFFFFF 25304A ${DEMO_CHARS} ${DEMO_OUT}/font.fnt
  DEPENDS fontmaker ${DEMO_FONT}
  COMMENT "Making the demo font" VERBATIM)
list(APPEND ASSET_OUTPUTS ${DEMO_OUT}/font.fnt ${DEMO_OUT}/font.png)
