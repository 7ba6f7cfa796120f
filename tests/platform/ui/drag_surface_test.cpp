/*
 * Scripts pointer input over a drag surface and compares the exact order of begin, drag and end
 * events with an expected list. DragScreen owns the scene and turns each event into a journal
 * string, so a missing, extra or misplaced event fails the comparison. The cases cover deltas at
 * two resolutions, presses that never become drags, and drags that end by release, deactivation or
 * a lost pointer.
 */
#include "platform/ui/drag_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::UiScene;

// A full-screen transparent drag surface that writes what it hears into a journal.
struct DragScreen {
  explicit DragScreen(Vec2 screen) : ui(screen) {
    Object& o = ui.Element("slide", nullptr, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
    o.AddComponent<Image>().SetColor(Color::Clear());
    surface = &o.AddComponent<DragSurface>();
    // The handlers capture this, so a DragScreen must stay where it was constructed; a copy or
    // move would leave them writing to the old journal.
    surface->onBeginDrag.Subscribe([this] { journal.push_back("begin"); });
    surface->onEndDrag.Subscribe([this] { journal.push_back("end"); });
    surface->onDrag.Subscribe([this](Vec2 d) {
      // The cast drops fractions towards zero, so the journal shows whole pixels only.
      journal.push_back("drag " + std::to_string(static_cast<int>(d.x)) + "," +
                        std::to_string(static_cast<int>(d.y)));
    });
    ui.Frame();
  }
  UiScene ui;
  DragSurface* surface = nullptr;
  std::vector<std::string> journal;
};

struct ScreenCase {
  const char* name;
  Vec2 screen;
};

class DragDeltas : public testing::TestWithParam<ScreenCase> {};

// The same finger movement in physical pixels gives the same deltas at any resolution.
TEST_P(DragDeltas, ArePixelsSinceTheLastDragEvent) {
  DragScreen s(GetParam().screen);
  s.ui.Press({100.0f, 300.0f});
  s.ui.MoveTo({100.0f, 300.0f});  // held still: nothing yet
  s.ui.MoveTo({110.0f, 305.0f});
  // Each delta is measured from the previous position, not from the press: 130 - 100 would be 30,
  // but the step from (110, 305) gives 20,-5.
  s.ui.MoveTo({130.0f, 300.0f});
  s.ui.MoveTo({130.0f, 300.0f});
  s.ui.MoveTo({90.0f, 280.0f});
  s.ui.Release({90.0f, 280.0f});
  EXPECT_EQ(s.journal,
            (std::vector<std::string>{"begin", "drag 10,5", "drag 20,-5", "drag -40,-20", "end"}));
  EXPECT_FALSE(s.surface->Dragging());
}

INSTANTIATE_TEST_SUITE_P(Canvas, DragDeltas,
                         testing::Values(ScreenCase{"Screen540By960", Vec2(540.0f, 960.0f)},
                                         ScreenCase{"Screen1170By2532", Vec2(1170.0f, 2532.0f)}),
                         named_cases::CaseName{});

TEST(DragSurface, MovementInTheReleaseFrameStillCounts) {
  DragScreen s({540.0f, 960.0f});
  s.ui.Press({100.0f, 100.0f});
  // No move is scripted between press and release, so begin, the 30 pixel drag and end must all
  // still come out, in that order.
  s.ui.Release({130.0f, 100.0f});
  EXPECT_EQ(s.journal, (std::vector<std::string>{"begin", "drag 30,0", "end"}));
}

TEST(DragSurface, APressWithoutMovementRaisesNothing) {
  DragScreen s({540.0f, 960.0f});
  s.ui.Tap({100.0f, 100.0f});
  EXPECT_TRUE(s.journal.empty());
}

TEST(DragSurface, KeepsTheDragWhenThePointerLeavesIt) {
  DragScreen s({540.0f, 960.0f});
  // The anchors shrink the surface to the lower half, y 480 to 960, so the press at 700 lands on
  // it and 100 lies outside.
  s.surface->GetComponent<RectTransform>()->SetAnchors({0, 0.5f}, {1, 1});
  s.ui.Press({100.0f, 700.0f});
  s.ui.MoveTo({100.0f, 100.0f});  // off the surface, above it
  s.ui.Release({100.0f, 100.0f});
  EXPECT_EQ(s.journal, (std::vector<std::string>{"begin", "drag 0,-600", "end"}));
}

TEST(DragSurface, AButtonAboveItTakesThePressInstead) {
  DragScreen s({540.0f, 960.0f});
  Image& face = s.ui.Box("button", nullptr, {0, 0}, {300, 200});
  face.Owner().AddComponent<Button>();
  s.ui.Press({270.0f, 480.0f});
  s.ui.MoveTo({300.0f, 480.0f});
  s.ui.Release({300.0f, 480.0f});
  EXPECT_TRUE(s.journal.empty());
}

TEST(DragSurface, SwitchedOffMidDragEndsTheDrag) {
  DragScreen s({540.0f, 960.0f});
  s.ui.Press({100.0f, 100.0f});
  s.ui.MoveTo({120.0f, 100.0f});
  // The later move to 140 must add no drag, and the release must not add a second end.
  s.surface->Owner().SetActive(false);
  s.ui.MoveTo({140.0f, 100.0f});
  s.ui.Release({140.0f, 100.0f});
  EXPECT_EQ(s.journal, (std::vector<std::string>{"begin", "drag 20,0", "end"}));
}

TEST(DragSurface, PointerLostMidDragEndsIt) {
  DragScreen s({540.0f, 960.0f});
  s.ui.Press({100.0f, 100.0f});
  s.ui.MoveTo({120.0f, 100.0f});
  s.ui.input.SetPointer(PointerState{});  // the window lost the mouse
  // No release is scripted, so the end event can only come from the pointer being lost.
  s.ui.Frame();
  EXPECT_EQ(s.journal, (std::vector<std::string>{"begin", "drag 20,0", "end"}));
}

}  // namespace
}  // namespace platform
