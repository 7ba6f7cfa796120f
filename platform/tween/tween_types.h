#pragma once

namespace platform {

class Registry;

// Makes easing curves nameable in content files by their usual names: "out-quad",
// "in-out-sine", "linear"... (the same names EaseName gives).
void RegisterTweenTypes(Registry& registry);

}  // namespace platform
