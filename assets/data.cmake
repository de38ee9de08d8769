# Data files kept as they are edited: every file under assets/data/<path>
# (maps and their tilesets, armature exports, particle definitions) is copied
# to ${ASSET_OUT}/<path>. Their pictures are SVG sources under
# assets/pictures/<path>.svg, drawn by pictures.cmake into the same folders.
set(DATA_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/data)
file(GLOB_RECURSE DATA_SOURCES CONFIGURE_DEPENDS ${DATA_ROOT}/*)
foreach(source ${DATA_SOURCES})
  file(RELATIVE_PATH relative ${DATA_ROOT} ${source})
  set(output ${ASSET_OUT}/${relative})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    DEPENDS ${source}
    COMMENT "Copying ${relative}"
    VERBATIM)
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()
