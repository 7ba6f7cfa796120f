#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/level_manager.h"
#include "game/obstacles/collision_tracker.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"

namespace game::test {

// A body part's tracker that only remembers what it was handed.
class RecordingTracker final : public platform::Component, public ICollisionTracker {
 public:
  struct Hit {
    platform::Ref<platform::Collider> thisCollider;
    platform::Ref<platform::Collider> otherCollider;
    std::size_t points = 0;
  };

  void SendDamage(const platform::Contact& contact) override {
    hits.push_back({contact.thisCollider, contact.otherCollider, contact.points.size()});
    if (onDamage) onDamage(contact);
  }
  BodyPoint* SendHealth(const platform::Vec3& /*point*/) override { return nullptr; }

  std::vector<Hit> hits;
  std::function<void(const platform::Contact&)> onDamage;
};

// A level of the test's own, loaded into the scene with the start-up, the screens and the level
// manager, and run in frames of exactly one physics step.
class ObstacleLevel {
 public:
  static constexpr double STEP = 0.02;

  explicit ObstacleLevel(std::string_view level) {
    game.registry.Register<RecordingTracker>("RecordingTracker");
    game.Write("data/GameDataMain.json", TUNING);
    game.Write("materials/candy.json", R"({"format": "slimeline-material", "version": 1,
      "shader": "lit", "colors": {"_BaseColor": "#FF8FB1"}})");
    game.Write("levels/level.json", level);
    game.Write("scene.json", ONE_LEVEL_SCENE);
  }

  bool Load() { return game.Load(); }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) game.scene->Frame(STEP);
  }
  // Steps until `seconds` of game time have passed.
  void Seconds(double seconds) { Steps(static_cast<int>(seconds / STEP + 0.5)); }

  platform::Scene& Scene() { return *game.scene; }
  // An object of the level instance by its path from the level's root, or nullptr.
  platform::Object* Find(std::string_view path) {
    platform::Transform& levels = Found(LevelManager::Default(), "LevelManager").GetTransform();
    if (levels.ChildCount() == 0) return nullptr;
    return levels.Child(0).Owner().FindChild(path);
  }
  platform::Object& Get(std::string_view path) {
    return Found(Find(path), "object " + std::string(path) + " in the level");
  }
  template <class T>
  T& Component(std::string_view path) {
    return Found(Get(path).GetComponent<T>(), "such component on " + std::string(path));
  }
  void Place(std::string_view path, const platform::Vec3& position) {
    Get(path).GetTransform().SetPosition(position);
  }

  GameContent game;
};

}  // namespace game::test
