#pragma once
// A look through a Standard MIDI File before the synthesiser gets it. A
// looping tune that FluidSynth cannot play through (a file cut short, a
// track of unknown events, a tune that lasts no time) makes SDL_mixer start
// it again and again inside one pass of the audio thread, which then never
// lets go: the game hangs, printing FluidSynth's errors without end. Such a
// tune must never reach it.

#include <string>
#include <string_view>

namespace engine::mixer {

// Why bytes are not a MIDI tune that plays through (its header, every track
// it promises as long as it says, each event whole and known, each track
// ended, some time passing), or empty when they are.
std::string midiFault(std::string_view bytes);

}  // namespace engine::mixer
