# Sounds: the effects synthesised with sox (MP3s encoded with lame), the tune
# written from its score with our midimaker.
find_program(SOX sox REQUIRED)
find_program(LAME lame REQUIRED)

# name;extension;sox synthesis arguments
set(EFFECTS
  "eff_bomb|mp3|synth 0.45 brownnoise synth 0.45 sine 60-30 fade 0 0.45 0.35 gain -2"
  "eff_down|wav|synth 0.18 square 700-250 fade 0 0.18 0.06 gain -10"
  "eff_item|mp3|synth 0.09 sine 1320 : synth 0.12 sine 1760 fade 0 0.12 0.06 gain -6"
  "eff_jian|wav|synth 0.3 pinknoise highpass 2500 fade 0.02 0.3 0.2 gain -8"
  "eff_jump|wav|synth 0.16 square 300-820 fade 0 0.16 0.05 gain -12"
  "eff_skill|wav|synth 0.5 sawtooth 200-1400 tremolo 18 60 fade 0 0.5 0.2 gain -12"
  "eff_wenzi|mp3|synth 0.25 sine 880 sine 1108 fade 0 0.25 0.15 gain -8")

foreach(effect ${EFFECTS})
  string(REPLACE "|" ";" parts "${effect}")
  list(GET parts 0 name)
  list(GET parts 1 extension)
  list(GET parts 2 synth)
  separate_arguments(synth_args UNIX_COMMAND "${synth}")
  set(output ${ASSET_OUT}/music/${name}.${extension})
  if(extension STREQUAL "wav")
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/music
      COMMAND ${SOX} -q -n -r 44100 -c 1 -b 16 ${output} ${synth_args}
      COMMENT "Synthesising music/${name}.wav" VERBATIM)
  else()
    set(wav ${PROJECT_BINARY_DIR}/asset-work/${name}.wav)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/music
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/asset-work
      COMMAND ${SOX} -q -n -r 44100 -c 1 -b 16 ${wav} ${synth_args}
      COMMAND ${LAME} --quiet -b 96 ${wav} ${output}
      COMMENT "Synthesising music/${name}.mp3" VERBATIM)
  endif()
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()

set(tune ${ASSET_OUT}/music/soundbackground.mid)
add_custom_command(OUTPUT ${tune}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/music
  COMMAND midimaker ${CMAKE_CURRENT_SOURCE_DIR}/music/soundbackground.txt ${tune}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/music/soundbackground.txt midimaker
  COMMENT "Writing music/soundbackground.mid" VERBATIM)
list(APPEND ASSET_OUTPUTS ${tune})
