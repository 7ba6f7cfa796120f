#pragma once

namespace game {
class GameSession;
}

namespace bench {

// The index of the session's level with the longest road (the slowest to play), or -1 when the
// session has no levels. It opens each level in turn, so select the one you want afterwards.
int LongestLevelIn(game::GameSession& session);

}  // namespace bench
