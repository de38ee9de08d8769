/*
 * Keeps one pointer to the current services; services() falls back to an empty set when it is
 * null, so callers test single members, not the result.
 */
#include "engine/base/services.h"

#include "engine/base/log.h"

namespace engine {
namespace {
const Services* current = nullptr;
}  // namespace

const Services& services() {
  static const Services none;
  return current ? *current : none;
}

bool haveStage(const char* what) {
  if (current) return true;
  log::error("engine", "%s needs a stage, and none exists", what);
  return false;
}

const Services* changeServices(const Services* next) {
  const Services* previous = current;
  current = next;
  return previous;
}

}  // namespace engine
