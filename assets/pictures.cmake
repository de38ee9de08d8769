# Pictures: every assets/pictures/<path>.svg becomes ${ASSET_OUT}/<path>.png,
# drawn at the size the SVG declares (points of the 960 x 540 design screen).
#
# A picture may borrow drawing from another SVG of its folder (a pressed
# button reuses its normal look through <use href="name.svg#part"/>), so each
# rule also depends on the SVG files it names. Those names are read when CMake
# runs; editing a source re-runs CMake so that a new borrowing is seen.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(PICTURE_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
file(GLOB_RECURSE PICTURE_SOURCES CONFIGURE_DEPENDS ${PICTURE_ROOT}/*.svg)
foreach(source ${PICTURE_SOURCES})
  file(RELATIVE_PATH relative ${PICTURE_ROOT} ${source})
  string(REGEX REPLACE "\\.svg$" ".png" relative_png ${relative})
  set(output ${ASSET_OUT}/${relative_png})
  get_filename_component(source_dir ${source} DIRECTORY)
  get_filename_component(output_dir ${output} DIRECTORY)

  set(borrowed)
  file(STRINGS ${source} references REGEX "href=\"[^\"#]+\\.svg")
  foreach(line ${references})
    string(REGEX MATCHALL "href=\"[^\"#]+\\.svg" names "${line}")
    foreach(name ${names})
      string(REGEX REPLACE "^href=\"" "" name ${name})
      list(APPEND borrowed ${source_dir}/${name})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES borrowed)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})

  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${RSVG_CONVERT} --format=png --output=${output} ${source}
    DEPENDS ${source} ${borrowed}
    COMMENT "Drawing ${relative_png}"
    VERBATIM)
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()
