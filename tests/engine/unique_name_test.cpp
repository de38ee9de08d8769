#include "engine/base/unique_name.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace engine {
namespace {

// Two games on one profile may be a game and the process it forked: a child
// that went on with its parent's names would write into its parent's files.
TEST(UniqueNamePart, AForkedChildPicksNamesOfItsOwn) {
  uniqueNamePart();  // the parent's generator is running before the fork
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string name = uniqueNamePart();
    _exit(write(pipeEnds[1], name.data(), name.size()) == static_cast<ssize_t>(name.size()) ? 0
                                                                                            : 1);
  }
  close(pipeEnds[1]);
  std::string parents = uniqueNamePart();
  std::string childs(parents.size(), ' ');
  ASSERT_EQ(read(pipeEnds[0], childs.data(), childs.size()), static_cast<ssize_t>(childs.size()));
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_NE(childs, parents);
}

}  // namespace
}  // namespace engine
