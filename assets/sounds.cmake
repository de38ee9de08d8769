# Sounds: the effects synthesised with sox (MP3s encoded with lame), the tune
# written from its score with our midimaker.
find_program(SOX sox REQUIRED)
find_program(LAME lame REQUIRED)

# name|extension|peak in dBFS|sox synthesis arguments. The peaks are a
# budget: the tune's (-11.6 dBFS at its loudest, set by its velocities) and
# every effect's at the same moment add up to -1.4 dBFS, so the mix never
# reaches full scale; the bomb, the rarest, is the loudest. Each effect is
# brought to its peak from the synthesised file, since noise is drawn anew on
# every pass.
set(EFFECTS
  "eff_bomb|mp3|-18.5|synth 0.45 brownnoise synth 0.45 sine 60-30 fade 0 0.45 0.35"
  "eff_down|wav|-21.5|synth 0.18 square 700-250 fade 0 0.18 0.06"
  "eff_item|mp3|-21.5|synth 0.09 sine 1320 : synth 0.12 sine 1760 fade 0 0.12 0.06"
  "eff_jian|wav|-22.5|synth 0.3 pinknoise highpass 2500 fade 0.02 0.3 0.2"
  "eff_jump|wav|-21.5|synth 0.16 square 300-820 fade 0 0.16 0.05"
  "eff_skill|wav|-22.5|synth 0.5 sawtooth 200-1400 tremolo 18 60 fade 0 0.5 0.2"
  "eff_wenzi|mp3|-22.5|synth 0.25 sine 880 sine 1108 fade 0 0.25 0.15")

foreach(effect ${EFFECTS})
  string(REPLACE "|" ";" parts "${effect}")
  list(GET parts 0 name)
  list(GET parts 1 extension)
  list(GET parts 2 peak)
  list(GET parts 3 synth)
  separate_arguments(synth_args UNIX_COMMAND "${synth}")
  set(output ${ASSET_OUT}/music/${name}.${extension})
  set(work ${PROJECT_BINARY_DIR}/asset-work)
  set(synthesised ${work}/${name}.synth.wav)
  set(levelled ${work}/${name}.wav)
  if(extension STREQUAL "wav")
    set(levelled ${output})
  endif()
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/music ${work}
    COMMAND ${SOX} -q -n -r 44100 -c 1 -b 16 ${synthesised} ${synth_args}
    COMMAND ${SOX} -q ${synthesised} ${levelled} norm ${peak})
  if(NOT extension STREQUAL "wav")
    list(APPEND commands COMMAND ${LAME} --quiet -b 96 ${levelled} ${output})
  endif()
  add_custom_command(OUTPUT ${output} ${commands}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sounds.cmake
    COMMENT "Synthesising music/${name}.${extension}" VERBATIM)
  list(APPEND ASSET_OUTPUTS ${output})
endforeach()

set(tune ${ASSET_OUT}/music/soundbackground.mid)
add_custom_command(OUTPUT ${tune}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/music
  COMMAND midimaker ${CMAKE_CURRENT_SOURCE_DIR}/music/soundbackground.txt ${tune}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/music/soundbackground.txt midimaker
  COMMENT "Writing music/soundbackground.mid" VERBATIM)
list(APPEND ASSET_OUTPUTS ${tune})
