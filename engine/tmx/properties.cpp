/*
 * Keeps properties as text pairs in insertion order and interprets them only when asked. The typed
 * getters go through find, a linear search whose first match wins, so a repeated name added later
 * stays hidden.
 */
#include <charconv>

#include "engine/tmx/tmx.h"

namespace engine::tmx {
namespace {

std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // With "  7 " both searches give index 2, so the length is 1.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

const std::string* Properties::find(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string_view Properties::getString(std::string_view name, std::string_view fallback) const {
  const std::string* value = find(name);
  // The view refers to the stored string or to the caller's fallback, so it must not outlive
  // either.
  return value ? std::string_view(*value) : fallback;
}

std::optional<int> Properties::getInt(std::string_view name) const {
  const std::string* value = find(name);
  if (!value) return std::nullopt;
  std::string_view text = trimBlanks(*value);
  int number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Digits must reach the end: " 12 " gives 12, but "1 2" and "3.5" give nothing.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

void Properties::add(std::string name, std::string value) {
  entries_.emplace_back(std::move(name), std::move(value));
}

}  // namespace engine::tmx
