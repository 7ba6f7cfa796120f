#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/core/money_manager.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"
#include "tests/game/obstacles/road_level.h"

namespace game {
namespace {

using platform::Vec2;

// Pickups, both barrier arms and a gate from the game's own templates on the straight road.
constexpr std::string_view COURSE = R"(
    {"template": "templates/health_point", "name": "Row 1", "transform": {"position": [0, 0, 10]}},
    {"template": "templates/health_point", "name": "Row 2", "transform": {"position": [0, 0, 13]}},
    {"template": "templates/health_point", "name": "Row 3", "transform": {"position": [0, 0, 16]}},
    {"template": "templates/barrier_right", "name": "Arm R", "transform": {"position": [0, 0, 34]}},
    {"template": "templates/health_point", "name": "Side", "transform": {"position": [-1.2, 0, 38]}},
    {"template": "templates/barrier_gate", "name": "Gate", "transform": {"position": [0, 0, 55]}},
    {"template": "templates/barrier_left", "name": "Arm L", "transform": {"position": [0, 0, 72]}},
    {"template": "templates/health_point", "name": "Last", "transform": {"position": [0, 0, 85]}})";

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// A whole scripted run: grown by a row of pickups, the player stretches and leans a little to the
// left, too little to clear the right arm (cut low), takes the side pickup (a new head), stays
// stretched under the gate (cut near the top) and meets the left arm upright (cut low) before
// the last pickup. The run's outcome is pinned by a hash of the final height, the coins
// and the number of objects left. When a change to the game is meant to change this run, update
// RUN_HASH from the failure message and say so in the commit.
TEST(ScriptedRun, EndsTheSameWayEveryTime) {
  constexpr std::uint64_t RUN_HASH = 14497302889125977862ull;

  test::RoadLevel level(COURSE);
  ASSERT_TRUE(level.Load()) << level.game.errors;
  level.StartRun();
  platform::Scene& scene = level.Scene();
  const double now = scene.GetClock().TimeAsDouble();
  const Vec2 centre = test::RoadLevel::SCREEN * 0.5f;
  const Vec2 upLeft = centre + test::RoadLevel::SCREEN * Vec2(-0.12f, -0.2f);
  platform::InputScript script;
  script.Down(now + 2.4, centre).MoveTo(now + 2.45, upLeft, 0.3).Up(now + 4.2);
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  level.Seconds(14.0);

  const std::string outcome =
      fmt::format("height={:.2f} coins={} objects={}", level.Runner().height,
                  MoneyManager::GetMoney(scene.System<platform::Prefs>()), scene.ObjectCount());
  EXPECT_EQ(Fnv1a(outcome), RUN_HASH) << outcome << " hashes to " << Fnv1a(outcome);
}

}  // namespace
}  // namespace game
