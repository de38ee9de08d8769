// The look through a MIDI tune before the synthesiser gets it: whole tunes
// pass, and each way a tune could hang the audio thread is named.
#include "engine/sdl/midi_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine::mixer {
namespace {

// Writes the highest byte first: bigEndian(96, 2) shifts by 8, then by 0, and gives 00 60. bytes
// may be at most 4, since a shift by 32 or more is undefined for a 32-bit value.
std::string bigEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xff);
  return out;
}

// The header chunk: a length of 6, format 1, the number of tracks and 96 ticks to a quarter note.
// tracks is just the promise made to the reader; some cases below promise more than they deliver.
std::string header(uint16_t tracks) {
  return "MThd" + bigEndian(6, 4) + bigEndian(1, 2) + bigEndian(tracks, 2) + bigEndian(96, 2);
}

// The length is measured from events, so a case that shortens the events still has a truthful
// track length.
std::string track(const std::string& events) {
  return "MTrk" + bigEndian(static_cast<uint32_t>(events.size()), 4) + events;
}

// A tempo, a note held for 96 ticks, then one in running status, and the end.
const std::string kNotes = std::string("\x00\xff\x51\x03\x07\xa1\x20", 7) +
                           std::string("\x00\x90\x3c\x64\x60\x80\x3c\x00", 8) +
                           std::string("\x00\x90\x40\x64\x60\x40\x00", 7) +
                           std::string("\x00\xff\x2f\x00", 4);
// The length is spelled out because the first byte is zero: read as a plain C string, this would
// be empty.
const std::string kEnd("\x00\xff\x2f\x00", 4);

struct MidiCase {
  const char* name;
  std::string bytes;
  const char* fault;  // part of the reason; empty for a tune that plays
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes.
void PrintTo(const MidiCase& c, std::ostream* out) { *out << c.name; }

class MidiCheck : public ::testing::TestWithParam<MidiCase> {};

TEST_P(MidiCheck, PassesWholeTunesAndNamesWhatIsWrong) {
  std::string fault = midiFault(GetParam().bytes);
  // A good tune must give exactly no fault, while for a bad one a piece of the reason is enough.
  if (std::string(GetParam().fault).empty()) {
    EXPECT_EQ(fault, "");
  } else {
    EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
  }
}

// The second track holds 8 bytes, a system exclusive event of 4 and the end of 4. Cutting 6 off
// the tune therefore leaves 2 of the promised 8. This constant uses kNotes and kEnd, so it has to
// be defined below them.
const std::string kTune =
    header(2) + track(kNotes) + track(std::string("\x00\xf0\x01\xf7", 4) + kEnd);

// Each bad tune is sound up to its one fault, so that an earlier check does not answer first:
// "notMidi" is 64 bytes long to get past the length check. In "aNumberOfFiveBytes" four bytes with
// the top bit set each promise another one. In "aChannelEventCutOff" ff stands where a data byte
// below 80 belongs. The names become test names, so they hold letters and digits alone.
INSTANTIATE_TEST_SUITE_P(
    Audio, MidiCheck,
    ::testing::Values(
        MidiCase{"wholeTuneOfTwoTracks", kTune, ""},
        MidiCase{"otherChunksBetweenTracks",
                 header(1) + "XFIH" + bigEndian(2, 4) + "ab" + track(kNotes), ""},
        MidiCase{"empty", "", "too short for a MIDI header (0 bytes)"},
        MidiCase{"notMidi", std::string(64, 'x'), "not a MIDI file"},
        MidiCase{"headerCutShort", "MThd" + bigEndian(60, 4) + std::string(6, '\0'),
                 "its header says 60 bytes"},
        MidiCase{"noTracks", header(0), "it has no tracks"},
        MidiCase{"cutInsideATrack", kTune.substr(0, kTune.size() - 6),
                 "truncated: track 2 of 2 promises 8 bytes, 2 follow"},
        MidiCase{"aTrackMissing", header(3) + track(kNotes), "truncated: track 2 of 3 is missing"},
        MidiCase{"aDataByteWithNoStatus", header(1) + track(std::string("\x00\x3c\x64", 3) + kEnd),
                 "track 1 of 1: an event has no status byte"},
        MidiCase{"anUnknownEvent", header(1) + track(std::string("\x00\xf4", 2) + kEnd),
                 "an event of unknown kind"},
        MidiCase{"aChannelEventCutOff", header(1) + track(std::string("\x00\x90\x3c\xff", 4)),
                 "a channel event is cut off"},
        MidiCase{"aMetaEventPastItsTrack", header(1) + track(std::string("\x00\xff\x01\x7f", 4)),
                 "an event runs past its track"},
        MidiCase{"aNumberOfFiveBytes",
                 header(1) + track(std::string("\xff\xff\xff\xff\x00", 5) + kEnd),
                 "a number runs past four bytes"},
        MidiCase{"noEndOfTrack", header(1) + track(kNotes.substr(0, kNotes.size() - 4)),
                 "it has no end-of-track event"},
        MidiCase{"aTuneThatLastsNoTime", header(1) + track(kEnd), "the tune lasts no time"}),
    [](const ::testing::TestParamInfo<MidiCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine::mixer
