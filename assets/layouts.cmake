# Layouts: every assets/layer/*.json source becomes ${ASSET_OUT}/layer/<name>.csb.
file(GLOB LAYOUT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/layer/*.json)
foreach(source ${LAYOUT_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${ASSET_OUT}/layer/${name}.csb)
  add_custom_command(
    OUTPUT ${output}
    COMMAND layoutc ${source} ${output}
    DEPENDS ${source} layoutc
    COMMENT "Compiling layout layer/${name}.csb"
    VERBATIM)
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()
