#include "tools/music/loop_seam.h"

#include <gtest/gtest.h>

#include <vector>

namespace tools::sound {
namespace {

TEST(FoldLoopTail, AddsTheTailOntoTheStartAndKeepsTheLength) {
  // Loop of 4 mono frames, a tail of 2.
  const std::vector<float> rendered{1, 2, 3, 4, 10, 20};
  EXPECT_EQ(FoldLoopTail(rendered, 4, 1), (std::vector<float>{11, 22, 3, 4}));
}

TEST(FoldLoopTail, KeepsChannelsApart) {
  // Two stereo frames of loop, one of tail: left onto left, right onto right.
  const std::vector<float> rendered{1, -1, 2, -2, 10, -10};
  EXPECT_EQ(FoldLoopTail(rendered, 2, 2), (std::vector<float>{11, -11, 2, -2}));
}

TEST(FoldLoopTail, TailLongerThanTheLoopWrapsAgain) {
  const std::vector<float> rendered{1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(FoldLoopTail(rendered, 3, 1), (std::vector<float>{3, 2, 2}));
}

TEST(FoldLoopTail, NoTailLeavesTheLoopAsItWas) {
  const std::vector<float> rendered{0.5f, -0.25f, 0.125f};
  EXPECT_EQ(FoldLoopTail(rendered, 3, 1), rendered);
}

TEST(FoldLoopTail, ShortRenderingIsPaddedWithSilence) {
  EXPECT_EQ(FoldLoopTail(std::vector<float>{1, 2}, 4, 1), (std::vector<float>{1, 2, 0, 0}));
}

// A note that rings across the loop's end continues, when the loop restarts, from where it
// stopped: the seam is as smooth as the wave itself.
TEST(FoldLoopTail, RingingNoteIsSeamless) {
  std::vector<float> rendered(150);
  for (std::size_t i = 100; i < rendered.size(); ++i) rendered[i] = static_cast<float>(i - 100);
  for (std::size_t i = 90; i < 100; ++i) rendered[i] = static_cast<float>(i) - 100;
  const std::vector<float> loop = FoldLoopTail(rendered, 100, 1);
  ASSERT_EQ(loop.size(), 100u);
  EXPECT_EQ(loop.back(), -1);
  EXPECT_EQ(loop.front(), 0);
  EXPECT_EQ(loop[1], 1);
}

}  // namespace
}  // namespace tools::sound
