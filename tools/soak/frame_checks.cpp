/*
 * Checks a scene between frames for things that must not happen in play and describes each as a
 * line of text. LimitsOf is called once to fix the bounds, then CheckFrame walks the transform
 * trees from their roots and tests the player's height and the object count against them. It only
 * reads the scene, so checking does not alter the run.
 */
#include "tools/soak/frame_checks.h"

#include <fmt/format.h>

#include <cmath>

#include "game/core/game_data_main.h"
#include "game/runner/player.h"
#include "platform/core/object.h"

namespace soak {
namespace {

template <class Vector>
bool Finite(const Vector& v) {
  // The length is static on GLM types, so the same loop serves both the three-part vectors and the
  // four-part rotations.
  for (int i = 0; i < Vector::length(); ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

std::string PathOf(const platform::Transform& transform) {
  // Built from the object upwards, each ancestor put in front, which gives a path such as
  // "Level/Body/Arm".
  std::string path = transform.Owner().Name();
  for (const platform::Transform* up = transform.Parent(); up; up = up->Parent()) {
    path = fmt::format("{}/{}", up->Owner().Name(), path);
  }
  return path;
}

// Visits a parent before its children, so the highest broken transform of a branch is the one
// reported.
void CheckTree(const platform::Transform& transform, std::vector<std::string>& problems) {
  const bool local = Finite(transform.LocalPosition()) && Finite(transform.LocalRotation()) &&
                     Finite(transform.LocalScale());
  // The world pose multiplies the ancestors' poses: finite parts can still overflow.
  if (!local || !Finite(transform.Position()) || !Finite(transform.Rotation())) {
    problems.push_back(fmt::format(
        "{}: not finite: local position ({}, {}, {}), scale ({}, {}, {}), world position ({}, "
        "{}, {})",
        PathOf(transform), transform.LocalPosition().x, transform.LocalPosition().y,
        transform.LocalPosition().z, transform.LocalScale().x, transform.LocalScale().y,
        transform.LocalScale().z, transform.Position().x, transform.Position().y,
        transform.Position().z));
    return;  // its children are broken by it; one line says it
  }
  for (const platform::Transform* child : transform.Children()) CheckTree(*child, problems);
}

}  // namespace

FrameLimits LimitsOf(const platform::Scene& scene, std::size_t objectsFactor) {
  const game::GameDataMain* tuning = game::GameDataMain::Default();
  // With no tuning loaded the height bound is 0, and a player of any greater height is then
  // reported. The object bound scales with the level: 250 objects and a factor of 4 allow 1000.
  return {.maxHeight = tuning ? tuning->maxHeight : 0.0f,
          .maxObjects = scene.ObjectCount() * objectsFactor};
}

std::vector<std::string> CheckFrame(const platform::Scene& scene, const FrameLimits& limits) {
  std::vector<std::string> problems;
  for (const platform::Transform* root : scene.RootTransforms()) CheckTree(*root, problems);
  if (const game::Player* player = game::Player::Default()) {
    // Written as a negated range because comparisons with NaN are false: a NaN height fails the
    // inner test and is reported, where "below 0 or above the maximum" would let it pass.
    if (!(player->height >= 0.0f && player->height <= limits.maxHeight)) {
      problems.push_back(fmt::format("body height {} outside 0 ... {} (the tuning's maxHeight)",
                                     player->height, limits.maxHeight));
    }
  }
  if (scene.ObjectCount() > limits.maxObjects) {
    problems.push_back(fmt::format("{} objects, more than the bound of {}", scene.ObjectCount(),
                                   limits.maxObjects));
  }
  return problems;
}

}  // namespace soak
