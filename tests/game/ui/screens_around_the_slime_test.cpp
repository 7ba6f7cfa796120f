/*
 * Opens the shipped game at several screen sizes and checks that the slime is well framed and that
 * titles, buttons and the progress bar do not cover it. The slime's mesh bounds are projected
 * through the main camera and the UI elements' last layout is mapped to the screen, so both become
 * pixel rectangles that can be tested for overlap. Frames have to run after each change of state
 * before anything is measured, since both sides are read from the scene as it stands.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using platform::Vec2;
using platform::Vec3;

// A rectangle in screen pixels, +y down.
struct ScreenRect {
  // The empty rectangle is inside out, so the first Add() sets both corners to its point. Until
  // then it overlaps nothing.
  Vec2 min{1e9f};
  Vec2 max{-1e9f};

  void Add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool Overlaps(const ScreenRect& other) const {
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
};

std::string Describe(const ScreenRect& r) {
  return fmt::format("({:.0f}, {:.0f})..({:.0f}, {:.0f})", r.min.x, r.min.y, r.max.x, r.max.y);
}

struct ScreenCase {
  const char* name;
  Vec2 size;
};

// The shipped game on a screen of one size, its slime and screens measured as drawn.
class ScreensAroundTheSlime : public testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true});
    ASSERT_TRUE(_session) << "the game's content does not load";
    // Set before the first frames, so they are already laid out at this case's size.
    Scene().System<platform::Canvas>().SetScreenSize(GetParam().size);
    // The head model settles on the body in its first frames.
    Frames(30);
  }

  platform::Scene& Scene() { return _session->GetScene(); }
  UIManager& Ui() { return Found(UIManager::Default(), "the UI manager"); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(1.0 / 60.0);
    // The returned list is not needed; the call comes last so that Element() can read the layout
    // of the final frame.
    Scene().System<platform::Canvas>().DrawList();
  }

  // Every mesh drawn under `path` of the runner (the slime's body, or its head model with the
  // hat), its bounds projected by the main camera onto this screen.
  ScreenRect Projected(std::string_view path) {
    platform::Object& runner = Found(Player::Default(), "the player").Owner();
    const platform::Object& part = Found(runner.FindChild(path), path);
    std::vector<platform::MeshRenderer*> renderers;
    part.GetComponentsInChildren(renderers);
    // With no renderers the rectangle would stay empty and every overlap check on it would pass,
    // so that is reported here.
    EXPECT_FALSE(renderers.empty()) << path << " draws nothing";
    const platform::Camera& camera = Found(platform::Camera::Main(Scene()), "the main camera");
    const Vec2 screen = GetParam().size;
    // The projection uses the case's own aspect ratio, such as 540 / 960 = 0.5625, to match the
    // canvas size set in SetUp.
    const platform::Mat4 viewProjection =
        glm::perspectiveLH_NO(glm::radians(camera.FieldOfView()), screen.x / screen.y,
                              camera.NearClip(), camera.FarClip()) *
        camera.ViewMatrix();
    ScreenRect rect;
    for (const platform::MeshRenderer* renderer : renderers) {
      if (!renderer->GetMesh()) continue;
      const platform::Bounds& bounds = renderer->GetMesh()->LocalBounds();
      const platform::Mat4& toWorld = renderer->GetTransform().LocalToWorld();
      // The three bits of the number pick the maximum or minimum on x, y and z: corner 5 is binary
      // 101, so it takes the maximum x, the minimum y and the maximum z. The boxes enclose the
      // meshes, so the result may be a little larger than the slime looks.
      for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local{corner & 1 ? bounds.max.x : bounds.min.x,
                         corner & 2 ? bounds.max.y : bounds.min.y,
                         corner & 4 ? bounds.max.z : bounds.min.z};
        const Vec3 world{toWorld * platform::Vec4(local, 1.0f)};
        // A corner that yields no pixel adds nothing to the rectangle.
        if (const auto pixel = platform::WorldToScreen(viewProjection, screen, world)) {
          rect.Add(*pixel);
        }
      }
    }
    return rect;
  }

  ScreenRect Element(std::string_view path) {
    const platform::RectTransform& element =
        *Found(Scene().Find(path), path).GetComponent<platform::RectTransform>();
    const platform::RectTransform::Layout& layout = element.LastLayout();
    ScreenRect rect;
    // All four corners are added because a rotated element's screen extent is not given by two
    // opposite ones.
    rect.Add(layout.toScreen.Apply(layout.min));
    rect.Add(layout.toScreen.Apply(layout.max));
    rect.Add(layout.toScreen.Apply({layout.min.x, layout.max.y}));
    rect.Add(layout.toScreen.Apply({layout.max.x, layout.min.y}));
    return rect;
  }

  void ExpectClearOf(const ScreenRect& slime, std::string_view path) {
    const ScreenRect element = Element(path);
    EXPECT_FALSE(element.Overlaps(slime))
        << path << " at " << Describe(element) << " covers the slime at " << Describe(slime);
  }

 private:
  std::unique_ptr<GameSession> _session;
};

TEST_P(ScreensAroundTheSlime, TheStartScreenLeavesTheSlimeInView) {
  const ScreenRect slime = Projected("Body");
  for (const char* path :
       {"Screens/Start/Safe/LevelTitle", "Screens/Start/Safe/StartButton",
        "Screens/Start/Safe/Hand", "Screens/Start/Safe/Hint", "Screens/Start/Safe/MoneyPill"}) {
    ExpectClearOf(slime, path);
  }
}

TEST_P(ScreensAroundTheSlime, TheFailScreensTitleIsOffTheHatAndRetryOffTheSlime) {
  // The fail screen is reached by way of the in-run screen, as in a real run, with one second (60
  // frames of 1/60 s) in play first.
  Ui().SetCurentState(UIManager::State::Process);
  Frames(60);
  Ui().SetCurentState(UIManager::State::Fail);
  Frames(30);
  // The head model sits under Body in the hierarchy, but it is measured alone first so that a
  // title over the hat is reported as such.
  ExpectClearOf(Projected("Body/HeadAnchor/Head Model"), "Screens/Fail/Title");
  const ScreenRect slime = Projected("Body");
  ExpectClearOf(slime, "Screens/Fail/Title");
  ExpectClearOf(slime, "Screens/Fail/RestartButton");
}

// In play the slime stands in the lower middle: whole, not lost in the sky, and with no more
// than a third of the screen of empty road under it, whatever the shape of the screen.
TEST_P(ScreensAroundTheSlime, InPlayTheSlimeIsFramedLowAndWhole) {
  Ui().SetCurentState(UIManager::State::Process);
  Frames(60);
  const ScreenRect slime = Projected("Body");
  const Vec2 screen = GetParam().size;
  SCOPED_TRACE("the slime at " + Describe(slime));
  // On the 540x960 screen the slime's top must be below 192 px, and its bottom below about 595 px,
  // as less than 0.38 of the height may lie under it.
  EXPECT_GT(slime.min.y, 0.2f * screen.y) << "its top runs into the title";
  EXPECT_GT(slime.min.x, 0.0f);
  EXPECT_LT(slime.max.x, screen.x);
  EXPECT_LT((screen.y - slime.max.y) / screen.y, 0.38f) << "too much empty road under it";
  ExpectClearOf(slime, "Screens/Process/Safe/Progress");
}

// The shapes run from a narrow phone, 1080 / 2400 = 0.45, to landscape, 1920 / 1080 = 1.78, as the
// framing depends on the aspect ratio.
INSTANTIATE_TEST_SUITE_P(Screens, ScreensAroundTheSlime,
                         testing::Values(ScreenCase{"Phone540x960", {540, 960}},
                                         ScreenCase{"TallPhone1170x2532", {1170, 2532}},
                                         ScreenCase{"Phone1080x2400", {1080, 2400}},
                                         ScreenCase{"Tablet768x1024", {768, 1024}},
                                         ScreenCase{"Landscape1920x1080", {1920, 1080}}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game
