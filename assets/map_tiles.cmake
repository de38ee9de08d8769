# The level maps' tileset shows each item's own picture in the Tiled editor:
# every item picture is also drawn to ${ASSET_OUT}/map/items/<name>.png, beside
# the maps and their tileset (map/items.tsx), so the built maps open in Tiled
# (and in tmxrasterizer) with the pictures the game draws.
file(GLOB MAP_TILE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sheets/item/*.svg)
foreach(source ${MAP_TILE_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${ASSET_OUT}/map/items/${name}.png)
  draw_svg(${source} ${output})
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()
