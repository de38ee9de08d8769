#include "engine/base/unique_name.h"

#include <random>

namespace engine {

std::string uniqueNamePart() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string part(12, ' ');
  for (char& c : part) c = kAlphabet[pick(generator)];
  return part;
}

}  // namespace engine
