# Sprite sheets: every folder assets/sheets/<name>/ of SVG pictures becomes the
# sheet ${ASSET_OUT}/<name>/<name>.plist with its page <name>.png; a picture
# <picture>.svg is the frame "<picture>.png". Each SVG is drawn at the size it
# declares, then our sheetpack packs the folder (its page in the form the game
# decodes fastest, so the drawings need no repacking of their own).
set(SHEET_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/sheets)
set(SHEET_WORK ${PROJECT_BINARY_DIR}/sheet_pictures)

file(GLOB SHEET_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${SHEET_ROOT}/*)
foreach(dir ${SHEET_DIRS})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(sheet ${dir} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.svg)
  set(pictures)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(picture ${SHEET_WORK}/${sheet}/${name}.png)
    add_custom_command(
      OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SHEET_WORK}/${sheet}
      COMMAND ${RSVG_CONVERT} --format=png --output=${picture} ${source}
      DEPENDS ${source}
      COMMENT "Drawing ${sheet}/${name}.png"
      VERBATIM)
    list(APPEND pictures ${picture})
  endforeach()
  set(output ${ASSET_OUT}/${sheet}/${sheet}.plist)
  add_custom_command(
    OUTPUT ${output} ${ASSET_OUT}/${sheet}/${sheet}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/${sheet}
    COMMAND sheetpack ${output} ${pictures}
    DEPENDS sheetpack ${pictures}
    COMMENT "Packing ${sheet}/${sheet}.plist"
    VERBATIM)
  list(APPEND ASSET_OUTPUTS ${output} ${ASSET_OUT}/${sheet}/${sheet}.png)
endforeach()
