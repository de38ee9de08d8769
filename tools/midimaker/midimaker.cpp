// Writes a Standard MIDI File (format 0) from a small text score.
//
//   midimaker SCORE.txt OUT.mid
//
// Score lines (a line starting with '#' is a comment):
//   tempo BPM
//   voice CHANNEL PROGRAM VELOCITY : NOTE:BEATS NOTE:BEATS ...
// NOTE is a name with octave (C4, F#3, Bb5) or R for a rest. Every voice
// starts at beat 0; voices play together.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTicksPerBeat = 480;

// One MIDI message without its delta time: tick counts from the start of the piece, and main turns
// it into a gap only after sorting.
struct Event {
  uint32_t tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

// Returns the MIDI key, or -1 for a bad letter, a missing octave or a key outside 0 to 127. The
// table starts at A, but octaves turn over at C: Bb5 takes 11 for B, drops to 10 and gives (5 + 1)
// * 12 + 10 = 82.
int noteNumber(const std::string& name) {
  static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return -1;
  int n = semitone[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') n++, i++;
  if (i < name.size() && name[i] == 'b') n--, i++;
  if (i >= name.size()) return -1;
  int octave = std::atoi(name.c_str() + i);
  int value = (octave + 1) * 12 + n;
  return value >= 0 && value <= 127 ? value : -1;
}

// Collects groups of seven bits lowest first and writes them highest first, with the top bit set
// on all but the last byte: 480 becomes 0x83 0x60. Zero still yields one byte.
void writeVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t buffer[4];
  int n = 0;
  do {
    buffer[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n--) out.push_back(static_cast<uint8_t>(buffer[n] | (n ? 0x80 : 0)));
}

void writeBE(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: midimaker SCORE.txt OUT.mid\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "midimaker: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<Event> events;
  int bpm = 120;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "tempo") {
      // One tempo serves the whole file: the last tempo line wins, and an unreadable number ends
      // as 120.
      words >> bpm;
      if (bpm <= 0) bpm = 120;
      continue;
    }
    int channel = 0, program = 0, velocity = 100;
    std::string colon;
    if (word != "voice" || !(words >> channel >> program >> velocity >> colon) || colon != ":" ||
        channel < 0 || channel > 15 || program < 0 || program > 127) {
      std::fprintf(stderr, "midimaker: %s:%d: bad line\n", argv[1], lineNo);
      return 1;
    }
    auto status = static_cast<uint8_t>(channel);
    // Order 0 puts the program change ahead of any note starting at tick 0.
    events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | status), static_cast<uint8_t>(program)}});
    double beat = 0;
    while (words >> word) {
      size_t split = word.find(':');
      double beats = split == std::string::npos ? 1 : std::atof(word.c_str() + split + 1);
      std::string name = word.substr(0, split);
      auto start = static_cast<uint32_t>(std::lround(beat * kTicksPerBeat));
      // Both ends are rounded from the running beat, so errors don't add up and a note ends on the
      // tick where the next starts: C4:1.5 D4:0.5 gives 0 to 720 and 720 to 960.
      auto end = static_cast<uint32_t>(std::lround((beat + beats) * kTicksPerBeat));
      beat += beats;
      if (name == "R") continue;
      int note = noteNumber(name);
      if (note < 0 || beats <= 0) {
        std::fprintf(stderr, "midimaker: %s:%d: bad note %s\n", argv[1], lineNo, word.c_str());
        return 1;
      }
      auto key = static_cast<uint8_t>(note);
      // Velocity is kept above 0 because a note-on with velocity 0 counts as a note-off.
      events.push_back({start, 1, {static_cast<uint8_t>(0x90 | status), key,
                                   static_cast<uint8_t>(std::clamp(velocity, 1, 127))}});
      events.push_back({end, 0, {static_cast<uint8_t>(0x80 | status), key, 0}});
    }
  }
  // A repeated key must be released before it is struck again, or the old note's release would
  // silence the new one.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });

  std::vector<uint8_t> track;
  // The tempo event holds microseconds per beat in three bytes: 120 BPM gives 500000, or 07 A1 20.
  uint32_t microsPerBeat = 60000000u / static_cast<uint32_t>(bpm);
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerBeat >> 16),
                             static_cast<uint8_t>(microsPerBeat >> 8),
                             static_cast<uint8_t>(microsPerBeat)});
  uint32_t now = 0;
  for (const Event& e : events) {
    // Sorted ticks keep this unsigned difference from wrapping.
    writeVarLen(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

  std::ofstream out(argv[2], std::ios::binary);
  out.write("MThd", 4);
  writeBE(out, 6, 4);
  writeBE(out, 0, 2);
  writeBE(out, 1, 2);
  writeBE(out, kTicksPerBeat, 2);
  out.write("MTrk", 4);
  // The length precedes the data, so the track is built in memory first.
  writeBE(out, static_cast<uint32_t>(track.size()), 4);
  out.write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(track.size()));
  return out ? 0 : 1;
}
