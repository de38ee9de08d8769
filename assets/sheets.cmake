# Sprite sheets: every folder assets/sheets/<name>/ of SVG pictures becomes the
# sheet ${ASSET_OUT}/<name>/<name>.plist with its page <name>.png; a picture
# <picture>.svg is the frame "<picture>.png". Each SVG is drawn at the size it
# declares, then our sheetpack packs the folder (its page in the form the game
# decodes fastest, so the drawings need no repacking of their own); the same
# at twice the size makes ${ASSET_OUT_2X}/<name>/<name>.plist, its frames in
# its own pixels.
set(SHEET_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/sheets)
set(SHEET_WORK ${PROJECT_BINARY_DIR}/sheet_pictures)

# Draws the folder's pictures at zoom into work and packs them into the sheet
# <name>/<name>.plist of out.
function(pack_sheet sheet sources zoom work out)
  set(pictures)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(picture ${work}/${sheet}/${name}.png)
    file(RELATIVE_PATH shown ${ASSET_OUT} ${out}/${sheet}/${name}.png)
    add_custom_command(
      OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}/${sheet}
      COMMAND ${RSVG_CONVERT} --zoom=${zoom} --format=png --output=${picture} ${source}
      DEPENDS ${source}
      COMMENT "Drawing ${shown}"
      VERBATIM)
    list(APPEND pictures ${picture})
  endforeach()
  set(output ${out}/${sheet}/${sheet}.plist)
  file(RELATIVE_PATH shown ${ASSET_OUT} ${output})
  add_custom_command(
    OUTPUT ${output} ${out}/${sheet}/${sheet}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${sheet}
    COMMAND sheetpack ${output} ${pictures}
    DEPENDS sheetpack ${pictures}
    COMMENT "Packing ${shown}"
    VERBATIM)
  set(ASSET_OUTPUTS ${ASSET_OUTPUTS} ${output} ${out}/${sheet}/${sheet}.png PARENT_SCOPE)
endfunction()

file(GLOB SHEET_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${SHEET_ROOT}/*)
foreach(dir ${SHEET_DIRS})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(sheet ${dir} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.svg)
  pack_sheet(${sheet} "${sources}" 1 ${SHEET_WORK} ${ASSET_OUT})
  pack_sheet(${sheet} "${sources}" 2 ${SHEET_WORK}/@2x ${ASSET_OUT_2X})
endforeach()
