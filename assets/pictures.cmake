# Pictures: every assets/pictures/<path>.svg becomes ${ASSET_OUT}/<path>.png,
# drawn at the size the SVG declares (points of the 960 x 540 design screen),
# and ${ASSET_OUT_2X}/<path>.png at twice that (draw_svg_sets).
#
# A picture may borrow drawing from another SVG of its folder (a pressed
# button reuses its normal look through <use href="name.svg#part"/>), so each
# rule also depends on the SVG files it names. Those names are read when CMake
# runs; editing a source re-runs CMake so that a new borrowing is seen.
set(PICTURE_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
file(GLOB_RECURSE PICTURE_SOURCES CONFIGURE_DEPENDS ${PICTURE_ROOT}/*.svg)
foreach(source ${PICTURE_SOURCES})
  file(RELATIVE_PATH relative ${PICTURE_ROOT} ${source})
  string(REGEX REPLACE "\\.svg$" ".png" relative_png ${relative})
  get_filename_component(source_dir ${source} DIRECTORY)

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

  draw_svg_sets(${source} ${relative_png} ${borrowed})
endforeach()
