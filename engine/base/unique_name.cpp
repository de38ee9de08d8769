#include "engine/base/unique_name.h"

#include <unistd.h>

#include <random>

namespace engine {

std::string uniqueNamePart() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator;
  thread_local pid_t seededIn = 0;
  // A forked child inherits its parent's generator mid-sequence: without a
  // seed of its own it would pick the parent's (and its siblings') next names.
  if (pid_t self = getpid(); seededIn != self) {
    generator.seed(std::random_device{}());
    seededIn = self;
  }
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string part(12, ' ');
  for (char& c : part) c = kAlphabet[pick(generator)];
  return part;
}

}  // namespace engine
