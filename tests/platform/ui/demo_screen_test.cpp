/*
 * Builds the demo screen in a scripted scene, runs one frame, then taps and drags its elements and
 * reads the labels to see what each input did. The steps share one scene, so their order matters.
 */
#include "platform/ui/demo_screen.h"

#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace platform {
namespace {

using testing_ui::UiScene;

Vec2 CentreOf(const Component& component) {
  return component.GetComponent<RectTransform>()->ScreenPosition();
}

// The demo screen played headless by scripted input, at a phone size with a notch.
TEST(UiDemoScreen, EveryElementWorksWithoutARenderer) {
  UiScene ui({540.0f, 960.0f});
  ui.canvas.SetSafeArea(40.0f, 20.0f);
  const UiDemoScreen demo = BuildUiDemoScreen(ui.scene);
  ui.Frame();
  EXPECT_GT(ui.canvas.DrawList().vertices.size(), 200u);

  ui.Tap(CentreOf(*demo.play));
  ui.Tap(CentreOf(*demo.play));
  EXPECT_EQ(demo.coins->Text(), "1252<sprite index=0>");
  ui.Tap(CentreOf(*demo.locked));
  EXPECT_EQ(demo.coins->Text(), "1252<sprite index=0>");

  // The pointer goes from (270, 900) to (282, 895): 282 - 270 = +12 and 895 - 900 = -5.
  ui.Press({270.0f, 900.0f});
  ui.MoveTo({282.0f, 895.0f});
  ui.Release({282.0f, 895.0f});
  EXPECT_EQ(demo.dragReadout->Text(), "drag <color=yellow>+12, -5</color> px");
}

}  // namespace
}  // namespace platform
