/*
 * Walks the chunks of a MIDI file and stops at the first fault, which it returns as text.
 * midiFault() checks a chunk's length before it hands those bytes to a TrackReader, so an event
 * cannot read into the next chunk. The reader steps over event data without interpreting it and
 * adds up only the delta times; when it fails it returns nothing and leaves the reason in fault_,
 * which midiFault() puts behind the track's number.
 */
#include "engine/sdl/midi_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace engine::mixer {
namespace {

constexpr size_t kChunkHead = 8;     // four letters and a 32-bit length
constexpr uint32_t kHeaderSize = 6;  // format, track count, division
constexpr uint8_t kMeta = 0xff, kEndOfTrack = 0x2f, kSysEx = 0xf0, kSysExMore = 0xf7;

uint32_t bigEndian(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  // The cast matters where char is signed: a byte above 0x7f would sign-extend and overwrite the
  // higher bits.
  for (size_t i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The events of one track's data, read in turn; each reader says why it
// cannot go on through fault_.
class TrackReader {
 public:
  explicit TrackReader(std::string_view data) : data_(data) {}

  // The track's length in ticks, or nothing with fault() saying why.
  std::optional<uint64_t> read() {
    uint64_t ticks = 0;
    uint8_t status = 0;  // the running status: channel messages may leave it out
    while (at_ < data_.size()) {
      auto delta = number();
      if (!delta) return std::nullopt;
      ticks += *delta;
      if (at_ >= data_.size()) return failed("an event is cut off");
      // Only a byte with its top bit set is a new status; any other is left in place as the first
      // data byte. After 90 3c 40, the bytes 00 3e 40 are a delta of 0 and another 0x90 event.
      if (byte(at_) >= 0x80) status = byte(at_++);
      if (status == kMeta) {
        if (at_ >= data_.size()) return failed("a meta event is cut off");
        uint8_t type = byte(at_++);
        if (!skipCounted()) return std::nullopt;
        if (type == kEndOfTrack) return ticks;
        status = 0;
      } else if (status == kSysEx || status == kSysExMore) {
        if (!skipCounted()) return std::nullopt;
        status = 0;
      } else if (status >= 0x80 && status < 0xf0) {
        // Program change (0xc0) and channel pressure (0xd0) carry one data byte, the other channel
        // messages two.
        size_t dataBytes = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        for (size_t i = 0; i < dataBytes; ++i, ++at_) {
          if (at_ >= data_.size() || byte(at_) >= 0x80) return failed("a channel event is cut off");
        }
      } else {
        return failed(status == 0 ? "an event has no status byte" : "an event of unknown kind");
      }
    }
    return failed("it has no end-of-track event");
  }

  const std::string& fault() const { return fault_; }

 private:
  uint8_t byte(size_t at) const { return static_cast<uint8_t>(data_[at]); }

  // A variable-length quantity: seven bits a byte, at most four bytes.
  std::optional<uint32_t> number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= data_.size()) return failed("a number is cut off");
      uint8_t b = byte(at_++);
      // 0x81 0x48 gives 1, then 1 * 128 + 72 = 200. Four bytes hold 28 bits, so the value cannot
      // overflow.
      value = value << 7 | (b & 0x7f);
      if (b < 0x80) return value;
    }
    return failed("a number runs past four bytes");
  }

  // Skips a length and that many bytes.
  bool skipCounted() {
    auto length = number();
    if (!length) return false;
    // Compared with what is left: at_ never passes the end, so the subtraction cannot wrap.
    if (*length > data_.size() - at_) {
      failed("an event runs past its track");
      return false;
    }
    at_ += *length;
    return true;
  }

  std::nullopt_t failed(const char* why) {
    fault_ = why;
    return std::nullopt;
  }

  std::string_view data_;
  size_t at_ = 0;
  std::string fault_;
};

}  // namespace

std::string midiFault(std::string_view bytes) {
  if (bytes.size() < kChunkHead + kHeaderSize) {
    return "too short for a MIDI header (" + std::to_string(bytes.size()) + " bytes)";
  }
  if (bytes.substr(0, 4) != "MThd") return "not a MIDI file (no MThd header)";
  uint32_t headerSize = bigEndian(bytes, 4, 4);
  if (headerSize < kHeaderSize || headerSize > bytes.size() - kChunkHead) {
    return "its header says " + std::to_string(headerSize) + " bytes, which is not a MIDI header";
  }
  // The track count follows the 8-byte chunk head and the 2-byte format.
  uint32_t tracks = bigEndian(bytes, 10, 2);
  if (tracks == 0) return "it has no tracks";
  size_t at = kChunkHead + headerSize;
  uint32_t found = 0;
  uint64_t longest = 0;
  while (found < tracks) {
    std::string which = "track " + std::to_string(found + 1) + " of " + std::to_string(tracks);
    if (bytes.size() - at < kChunkHead) return "truncated: " + which + " is missing";
    size_t length = bigEndian(bytes, at + 4, 4);
    size_t left = bytes.size() - at - kChunkHead;
    if (length > left) {
      return "truncated: " + which + " promises " + std::to_string(length) + " bytes, " +
             std::to_string(left) + " follow";
    }
    // Chunks of other kinds may stand between tracks; players skip them.
    if (bytes.substr(at, 4) == "MTrk") {
      TrackReader reader(bytes.substr(at + kChunkHead, length));
      auto ticks = reader.read();
      if (!ticks) return which + ": " + reader.fault();
      longest = std::max(longest, *ticks);
      ++found;
    }
    at += kChunkHead + length;
  }
  // A single track may take no time, such as one that only sets the tempo; the longest decides.
  if (longest == 0) return "the tune lasts no time";
  return {};
}

}  // namespace engine::mixer
