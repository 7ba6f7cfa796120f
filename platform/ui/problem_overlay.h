#pragma once

#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace platform {

// A plain box at the top of the screen that lists problems in small type, over every screen, for
// whoever is editing the content while the game runs (a file that no longer loads). Touches pass
// through it to the game. Showing it again replaces its lines; no lines hide it.
void ShowProblems(Scene& scene, const std::vector<std::string>& lines);

// The lines the box shows now; empty when it is hidden or was never shown.
std::vector<std::string> ShownProblems(const Scene& scene);

}  // namespace platform
