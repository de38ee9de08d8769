/*
 * Turns a map of values into the store's text form and back. encode writes the header and the
 * entries, then seals them with a checksum over everything written so far. decode goes the other
 * way in a fixed order: header, final newline, checksum line, checksum, and only then the entries,
 * so an entry fault is reported only for bytes that match their checksum. The first fault ends
 * decoding and no partial map is handed out.
 */
#include "engine/store/store_format.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

#include "engine/store/store.h"

namespace engine::store {
namespace {

constexpr std::string_view kMagic = "flipside-store ";
constexpr std::string_view kChecksumPrefix = "crc32 ";
constexpr size_t kChecksumDigits = 8;

uint32_t crc32Of(std::string_view bytes) {
  // The store file is capped far below uInt's range, so one call covers it.
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                     reinterpret_cast<const Bytef*>(bytes.data()),
                                     static_cast<uInt>(bytes.size())));
}

// The number must use up the whole text: "12x" stops at the x and fails, as do a leading space or
// plus sign and a value outside Number's range. *out may already have been written when this
// returns false.
template <typename Number>
bool parseWhole(std::string_view text, Number* out, int base = 10) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string checkHeader(std::string_view header) {
  if (header.substr(0, kMagic.size()) != kMagic) return "bad header";
  int version = 0;
  if (!parseWhole(header.substr(kMagic.size()), &version)) return "bad header";
  if (version != kFormatVersion) return "unknown version " + std::to_string(version);
  return {};
}

// Reads one "key=type:value" line into values; returns the fault, or "" when fine.
std::string parseEntry(std::string_view line, Values* values) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "no '='";
  std::string_view key = line.substr(0, equals);
  if (!isValidKey(key)) return "bad key";
  std::string_view typed = line.substr(equals + 1);
  size_t colon = typed.find(':');
  if (colon == std::string_view::npos) return "no type";
  std::string_view type = typed.substr(0, colon);
  std::string_view text = typed.substr(colon + 1);
  Value value;
  if (type == "bool") {
    if (text != "true" && text != "false") return "bad bool value";
    value = (text == "true");
  } else if (type == "int") {
    int number = 0;
    if (!parseWhole(text, &number)) return "bad int value";
    value = number;
  } else {
    return "unknown type '" + std::string(type) + "'";
  }
  // emplace leaves the first value in place and reports the repeat, so a doubled key refuses the
  // file instead of one line quietly winning.
  if (!values->emplace(std::string(key), value).second) return "duplicate key";
  return {};
}

}  // namespace

std::string encode(const Values& values) {
  std::string out = std::string(kMagic) + std::to_string(kFormatVersion) + "\n";
  // The map's key order makes equal maps encode to identical bytes. An empty map still gives a
  // header and a checksum line, which decode accepts as no values.
  for (const auto& [key, value] : values) {
    out += key;
    if (const bool* flag = std::get_if<bool>(&value)) {
      out += *flag ? "=bool:true\n" : "=bool:false\n";
    } else {
      out += "=int:" + std::to_string(std::get<int>(value)) + "\n";
    }
  }
  // The 2 is for the newline and the terminating null: 6 + 8 + 2 = 16 bytes.
  char checksum[kChecksumPrefix.size() + kChecksumDigits + 2];
  std::snprintf(checksum, sizeof checksum, "crc32 %08x\n", static_cast<unsigned>(crc32Of(out)));
  return out + checksum;
}

std::optional<Values> decode(std::string_view text, std::string* whyNot) {
  auto fail = [&](std::string reason) -> std::optional<Values> {
    *whyNot = std::move(reason);
    return std::nullopt;
  };
  if (text.empty()) return fail("empty file");
  // The header first: a later version may seal its files differently.
  size_t headerEnd = text.find('\n');
  // With no newline at all, headerEnd is npos and the whole text is taken as the header; the final
  // newline check then refuses it, so headerEnd is a real position from there on.
  std::string headerFault = checkHeader(text.substr(0, headerEnd));
  if (!headerFault.empty()) return fail(headerFault);
  if (text.back() != '\n') return fail("truncated (no final newline)");

  // The search starts just before the final newline. If the header is the only line, rfind gives
  // npos and adding 1 wraps to 0, which the next test refuses.
  size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
  std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
  uint32_t stored = 0;
  if (lastStart == 0 || last.substr(0, kChecksumPrefix.size()) != kChecksumPrefix ||
      last.size() != kChecksumPrefix.size() + kChecksumDigits ||
      !parseWhole(last.substr(kChecksumPrefix.size()), &stored, 16)) {
    return fail("no checksum line (truncated)");
  }
  std::string_view sealed = text.substr(0, lastStart);
  if (crc32Of(sealed) != stored) return fail("bad checksum");

  Values values;
  size_t lineNumber = 1;
  for (size_t pos = headerEnd + 1; pos < sealed.size();) {
    size_t end = sealed.find('\n', pos);
    ++lineNumber;
    std::string fault = parseEntry(sealed.substr(pos, end - pos), &values);
    if (!fault.empty()) return fail("line " + std::to_string(lineNumber) + ": " + fault);
    pos = end + 1;
  }
  return values;
}

}  // namespace engine::store
