#pragma once

namespace platform {
class Transform;
}  // namespace platform

namespace game {

// Where what the runner leaves behind during a level goes (cut-off pieces, a knocked-off head):
// the level instance, so that it stays in the level and goes with it. nullptr (the scene root)
// when no level is in the scene. Valid for the current call.
platform::Transform* LevelInstance();

}  // namespace game
