# The level maps' tileset shows each item's own picture in the Tiled editor:
# every item picture is also drawn to ${ASSET_OUT}/map/items/<name>.png, beside
# the maps and their tileset (map/items.tsx), so the built maps open in Tiled
# (and in tmxrasterizer) with the pictures the game draws.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB MAP_TILE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sheets/item/*.svg)
foreach(source ${MAP_TILE_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${ASSET_OUT}/map/items/${name}.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/map/items
    COMMAND ${RSVG_CONVERT} --format=png --output=${output} ${source}
    DEPENDS ${source}
    COMMENT "Drawing map/items/${name}.png"
    VERBATIM)
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()
