#pragma once
// Where the host's side of the game lives: its activity class and the class
// that shows the page of more games, in the host's own notation.

inline constexpr const char* kHostActivityClass = "org/flipside/game/AppActivity";
inline constexpr const char* kHostMoreGamesClass = "org/flipside/game/MoreGames";
inline constexpr const char* kHostVoidSignature = "()V";
