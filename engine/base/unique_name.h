#pragma once
// Names for files made beside others of their kind (a save's temporary file,
// a picture on its way): a part that no other thread or process picks at
// the same moment, so that two writers never meet in one file.

#include <string>

namespace engine {

// Twelve random letters and digits, drawn from a generator of the calling
// thread's own, seeded from the system's entropy in each process.
std::string uniqueNamePart();

}  // namespace engine
