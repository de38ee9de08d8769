#pragma once
// The tags of the game scene's action buttons in "layer/gamescene.csb": the
// button layer finds its buttons by them, and the desktop's keys tap them.

namespace button_tags {
enum : int { kPanel = 4, kJump = 35, kDown = 33, kSkill = 42, kPause = 37 };
}  // namespace button_tags
