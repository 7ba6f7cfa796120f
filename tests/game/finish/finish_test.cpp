/*
 * Checks the finish ramp: its layout arithmetic, the stage found under the runner, the stages'
 * colours and glow, the chest, and the building of new stages. The FinishLayout tests call the
 * layout functions alone. The others load a level made by FinishLevel through FinishScene, and
 * many then place the runner by the length of ramp still ahead. Load has to succeed first, since
 * the fixture's other helpers look objects up in the loaded scene. The glow moves with physics
 * steps, which the tests drive through Steps.
 */
#include "game/finish/finish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/finish/finish_layout.h"
#include "platform/anim/animator.h"
#include "platform/core/gradient.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/material_asset.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/world_label.h"
#include "tests/game/finish/finish_fixture.h"
#include "tests/support/named_cases.h"

namespace game::test {
namespace {

using named_cases::PrintTo;

// The same ramp of colours as the fixture's RED_TO_BLUE text, here as a gradient that expected
// colours can be read from.
const platform::Gradient RED_TO_BLUE_GRADIENT =
    platform::Gradient::Between(platform::Color::Red(), {0.0f, 0.0f, 1.0f, 1.0f});
// Repeats the _emissionColor that FinishLevel writes, so the two must change together.
const platform::Color GLOW{2.0f, 1.5f, 0.5f, 1.0f};

void ExpectColorNear(const platform::Color& actual, const platform::Color& expected,
                     float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Four stages that each add 4: lengths 16, 12, 8, 4 on a 32-unit finish path, so the stages cover
// the last 32, 24, 16 and 8 units of it.
const std::vector<float> FOUR_STAGES{16.0f, 12.0f, 8.0f, 4.0f};

TEST(FinishLayout, LaysTheRampOutAsTheDesignerExpects) {
  // Three stages adding 4, 3 and 2: 9, 5 and 2 long, ending together 18 units down the path.
  const FinishShape shape{.stageCount = 3,
                          .roadWidth = 3.0f,
                          .roadHeight = 0.5f,
                          .stageHeight = 0.7f,
                          .stageLenMin = 2.0f,
                          .stageLenMax = 4.0f};
  // The additions fall from stageLenMax at the bottom to stageLenMin at the top, and a stage is as
  // long as its own addition plus those above it: 4 + 3 + 2 = 9, 3 + 2 = 5, then 2.
  const float lengths[] = {9.0f, 5.0f, 2.0f};
  // Centres sit at 18 minus the length. The length is used as the z-scale of a box 2 units deep,
  // so it reaches that far to each side of the centre and the blocks share one end: 9 + 9, 13 + 5
  // and 16 + 2 are all 18.
  const float zs[] = {9.0f, 13.0f, 16.0f};
  for (int i = 0; i < 3; ++i) {
    const StageLayout stage = LayOutStage(shape, i);
    EXPECT_FLOAT_EQ(stage.length, lengths[i]) << "stage " << i;
    EXPECT_FLOAT_EQ(stage.localPosition.z, zs[i]) << "stage " << i;
    EXPECT_FLOAT_EQ(stage.localPosition.y, 0.7f * static_cast<float>(i)) << "stage " << i;
    EXPECT_EQ(stage.localScale, platform::Vec3(3.0f, 0.5f, lengths[i])) << "stage " << i;
    EXPECT_EQ(StageLabelText(i), "x" + std::to_string(i + 1));
  }
  // Twice the lowest stage's 9, since that block spans the whole path.
  EXPECT_FLOAT_EQ(FinishPathLength(shape), 18.0f);
}

TEST(FinishLayout, OneStageIsTheLowestAndAsLongAsItsOwnAddition) {
  const FinishShape shape{.stageCount = 1, .stageLenMin = 2.0f, .stageLenMax = 4.0f};
  // A share taken over stageCount - 1 would be 0 / 0 here, so a lone stage has to answer 0. That
  // makes it the lowest stage, with stageLenMax, 4, as its addition.
  EXPECT_EQ(StageFraction(0, 1), 0.0f);
  const StageLayout stage = LayOutStage(shape, 0);
  EXPECT_FLOAT_EQ(stage.length, 4.0f);
  EXPECT_FLOAT_EQ(stage.localPosition.z, 4.0f);
  EXPECT_FLOAT_EQ(FinishPathLength(shape), 8.0f);
}

struct StageCase {
  const char* name;
  float remaining;  // finish path still ahead of the runner
  int stage;
};

class FinishStageUnderRunner : public testing::TestWithParam<StageCase> {};

// Ties the three answers to one another: the target height is the stage times the level's
// _stageHeight of 0.5, and the top stage, 3, is the one that has no distance to a next stage.
TEST_P(FinishStageUnderRunner, IsTheHighestStageWhoseExtentHoldsTheRunner) {
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  finish.PlaceOnRamp(GetParam().remaining);
  Finish& ramp = finish.TheFinish();
  EXPECT_EQ(ramp.GetCurentStage(), GetParam().stage);
  EXPECT_FLOAT_EQ(ramp.GetTargetHeight(), 0.5f * static_cast<float>(GetParam().stage));
  EXPECT_EQ(ramp.IsLastStage(), GetParam().stage == 3);
  // The stage above begins 8 units further on each time: at 24, 16 and 8 still ahead.
  const std::optional<float> toNext = ramp.DistanceToNextStage();
  if (GetParam().stage == 3) {
    EXPECT_FALSE(toNext.has_value()) << *toNext;
  } else {
    ASSERT_TRUE(toNext.has_value());
    // With 16.01 ahead the runner is on stage 1 and stage 2 begins at 8 × (3 - 1) = 16, which
    // leaves 0.01 to go. The tolerance absorbs the rounding of the way through a percentage.
    EXPECT_NEAR(*toNext, GetParam().remaining - 8.0f * static_cast<float>(3 - GetParam().stage),
                1e-3f);
  }
}

// Each border is tried just before, on and just past it, and a runner exactly on a border already
// counts as on the higher stage. For 24 ahead, PlaceOnRamp sets the percent to 1 - 24 / 32 = 0.25.
INSTANTIATE_TEST_SUITE_P(
    Finish, FinishStageUnderRunner,
    testing::Values(StageCase{"AtTheRampStart", 32.0f, 0}, StageCase{"BeforeStage1", 24.01f, 0},
                    StageCase{"AtStage1", 24.0f, 1}, StageCase{"IntoStage1", 23.99f, 1},
                    StageCase{"BeforeStage2", 16.01f, 1}, StageCase{"AtStage2", 16.0f, 2},
                    StageCase{"IntoStage2", 15.99f, 2}, StageCase{"BeforeStage3", 8.01f, 2},
                    StageCase{"AtStage3", 8.0f, 3}, StageCase{"IntoStage3", 7.99f, 3},
                    StageCase{"AtTheRampEnd", 0.0f, 3}),
    named_cases::CaseName{});

TEST(Finish, IsTheDefaultAndAnswersStageZeroWhileTheRunnerIsStillOnTheRoad) {
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  // Near the road's end: as close to the finish's stages as it can be without being on the ramp.
  finish.Follower().SetPercent(0.99);
  Finish& ramp = finish.TheFinish();
  EXPECT_EQ(ramp.GetCurentStage(), 0);
  EXPECT_EQ(ramp.GetTargetHeight(), 0.0f);
  EXPECT_FALSE(ramp.IsLastStage());
  // Still on the road: stage 1 is the ramp's first 8 units away, however far off the ramp is.
  EXPECT_EQ(ramp.DistanceToNextStage(), std::optional<float>(8.0f));
  EXPECT_EQ(ramp.StageCount(), 4);
  EXPECT_EQ(ramp.StageHeight(), 0.5f);
  EXPECT_EQ(ramp.Chest(), &Found(ramp.Owner().FindChild("Chest"), "Chest").GetTransform());
}

// Slot 0 of a stage's renderer is the tinted top and slot 1 the bottom, which keeps its asset's
// grey: 0x80 is 128 / 255, about 0.502. Stage k takes the gradient at k / 3, so stage 0 is red and
// stage 3 blue.
TEST(Finish, ColoursEachStageFromTheGradientOnItsOwnCopies) {
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  Finish& ramp = finish.TheFinish();
  ASSERT_EQ(ramp.Stages().size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const std::string name = "Stage " + std::to_string(k);
    platform::MeshRenderer& stage =
        Found(finish.Block(name).GetComponent<platform::MeshRenderer>(), "renderer");
    EXPECT_EQ(ramp.Stages()[k].Get(), &stage);
    ASSERT_EQ(stage.SharedMaterials().size(), 2u);
    ExpectColorNear(stage.SharedMaterials()[0]->BaseColor(),
                    RED_TO_BLUE_GRADIENT.Evaluate(static_cast<float>(k) / 3.0f));
    ExpectColorNear(stage.SharedMaterials()[1]->BaseColor(), {0.502f, 0.502f, 0.502f, 1.0f}, 0.01f);
    for (int other = 0; other < k; ++other) {
      // Different pointers matter as much as different colours: with a shared material, tinting or
      // lighting one stage would change another.
      EXPECT_NE(&finish.TopOf("Stage " + std::to_string(other)), stage.SharedMaterials()[0].get());
    }
  }
  // The assets themselves keep their colours.
  platform::ErrorList errors;
  platform::MaterialAsset& top = Found(
      finish.game.assets->Load<platform::MaterialAsset>("materials/top", errors), "materials/top");
  ExpectColorNear(top.Shared()->BaseColor(), platform::Color::White());
  // The closing block wears the top stage's copies.
  EXPECT_EQ(&finish.TopOf("Closing"), &finish.TopOf("Stage 3"));
}

TEST(Finish, LeavesTheGlowAloneUntilTheRunnerIsOnTheRamp) {
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  finish.Steps(10);
  // The steps above and this direct call both have to leave the emission at the black that the
  // material asset gives it.
  finish.TheFinish().CheckStageToEmission();
  for (const char* block : {"Stage 0", "Stage 1", "Stage 2", "Stage 3"}) {
    ExpectColorNear(finish.TopOf(block).GetColor("_EmissionColor"), platform::Color::Black());
  }
}

TEST(Finish, ReachedStagesGlowAndTheOnesAboveFadeToBlack) {
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  // Stage 3 glows already, as if the runner had been there; the runner now stands on stage 1.
  finish.TopOf("Stage 3").SetColor("_EmissionColor", GLOW);
  // With 20 ahead the runner is between the borders at 24 and 16, so stages 0 and 1 are reached
  // and 2 and 3 are not.
  finish.PlaceOnRamp(20.0f);

  // One blend step closes 2 × 0.02 of the gap.
  finish.TheFinish().CheckStageToEmission();
  ExpectColorNear(finish.TopOf("Stage 0").GetColor("_EmissionColor"),
                  platform::Lerp(platform::Color::Black(), GLOW, 0.04f));
  ExpectColorNear(finish.TopOf("Stage 3").GetColor("_EmissionColor"),
                  platform::Lerp(GLOW, platform::Color::Black(), 0.04f));

  // Every physics step blends once more; after a few seconds the gap is closed.
  finish.Steps(300);
  for (const char* block : {"Stage 0", "Stage 1"}) {
    ExpectColorNear(finish.TopOf(block).GetColor("_EmissionColor"), GLOW, 1e-3f);
  }
  for (const char* block : {"Stage 2", "Stage 3", "Closing"}) {
    ExpectColorNear(finish.TopOf(block).GetColor("_EmissionColor"), platform::Color::Black(),
                    1e-3f);
  }
  // On the top stage the closing block glows with it.
  finish.PlaceOnRamp(1.0f);
  finish.Steps(300);
  ExpectColorNear(finish.TopOf("Closing").GetColor("_EmissionColor"), GLOW, 1e-3f);
}

TEST(Finish, OfOneStageIsColouredFromTheGradientStartAndIsItsOwnLastStage) {
  FinishScene finish(FinishLevel({4.0f}));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  Finish& ramp = finish.TheFinish();
  ASSERT_EQ(ramp.Stages().size(), 1u);
  ExpectColorNear(finish.TopOf("Stage 0").BaseColor(), platform::Color::Red());
  // A single stage of length 4 gives a path of 8, so this is the start of the ramp, where the lone
  // stage is already under the runner.
  finish.PlaceOnRamp(8.0f);
  EXPECT_EQ(ramp.GetCurentStage(), 0);
  EXPECT_TRUE(ramp.IsLastStage());
  finish.Steps(300);
  ExpectColorNear(finish.TopOf("Stage 0").GetColor("_EmissionColor"), GLOW, 1e-3f);
}

TEST(Finish, WithoutItsClosingBlockKeepsEveryStageAndSaysWhatIsMissing) {
  // The capture has to be open before the load, because the record looked for below is written by
  // then.
  platform::LogCapture log;
  FinishScene finish(FinishLevel(FOUR_STAGES, /*withClosingBlock=*/false));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  EXPECT_NE(log.Find("finish.stage_holder_shape"), nullptr);
  Finish& ramp = finish.TheFinish();
  ASSERT_EQ(ramp.Stages().size(), 4u);
  // The top stage is a stage of its own colour, not taken for a closing block.
  ExpectColorNear(finish.TopOf("Stage 3").BaseColor(), RED_TO_BLUE_GRADIENT.Evaluate(1.0f));
  // If the last block were taken for a closing block, it would wear the material of the stage
  // below it.
  EXPECT_NE(&finish.TopOf("Stage 3"), &finish.TopOf("Stage 2"));
  finish.PlaceOnRamp(2.0f);
  EXPECT_EQ(ramp.GetCurentStage(), 3);
  EXPECT_TRUE(ramp.IsLastStage());
  // Runs the glow with the runner on the top stage and no closing block to light; the test asks
  // just that the steps complete.
  finish.Steps(5);
}

TEST(Finish, OpenChestPlaysTheOpeningOnTheChestsAnimator) {
  FinishScene finish(FinishLevel(FOUR_STAGES, true, ANIMATED_CHEST));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  platform::Object& chest = Found(finish.TheFinish().Owner().FindChild("Chest"), "Chest");
  platform::Animator& animator = Found(chest.GetComponent<platform::Animator>(), "Animator");
  EXPECT_EQ(animator.CurrentState(), "");
  finish.TheFinish().OpenChest();
  EXPECT_EQ(animator.CurrentState(), "Base Layer.Open");
  // The clip lasts half a second and doesn't loop, so once it has played out the lid rests on its
  // last key, at y 1.
  finish.game.Frames(60);
  EXPECT_NEAR(Found(chest.FindChild("Lid"), "Lid").GetTransform().LocalPosition().y, 1.0f, 1e-4f);
}

TEST(Finish, OpenChestWithoutAnAnimatorSaysWhatIsMissing) {
  platform::LogCapture log;
  // FinishLevel's default chest is a bare object with no components, so there is no animator to
  // find.
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  finish.TheFinish().OpenChest();
  const platform::LogRecord* record = log.Find("finish.no_chest_animator");
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->text.find("Finish"), std::string::npos) << record->text;
}

TEST(Finish, GenerateBuildsLabelledStagesAndTheFinishPath) {
  FinishScene finish(FinishLevel(FOUR_STAGES));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  Finish& ramp = finish.TheFinish();
  // The level's _stageLenMin and _stageLenMax are both 4, so four new stages get the lengths of
  // the old ones, 16, 12, 8 and 4, and FOUR_STAGES can serve as the expected values again.
  ramp.Generate();
  platform::Transform& holder = Found(ramp.StageHolder(), "stage holder");
  // The old blocks, the closing one included, made way for the four new ones.
  ASSERT_EQ(holder.ChildCount(), 4u);
  const int roadEnvironment = finish.game.scene->LayerIndex("RoadEnvironment");
  for (int i = 0; i < 4; ++i) {
    platform::Object& block = holder.Child(i).Owner();
    EXPECT_EQ(block.Layer(), roadEnvironment);
    EXPECT_EQ(block.GetTransform().LocalScale(), platform::Vec3(3.0f, 0.5f, FOUR_STAGES[i]));
    // The path is 32 long, which puts stage 0 at 16 and stage 3 at 28.
    EXPECT_FLOAT_EQ(block.GetTransform().LocalPosition().z, 32.0f - FOUR_STAGES[i]);
    EXPECT_FLOAT_EQ(block.GetTransform().LocalPosition().y, 0.5f * static_cast<float>(i));
    EXPECT_NE(block.GetComponent<platform::BoxCollider>(), nullptr);
    platform::WorldLabel& label = Found(block.GetComponentInChildren<platform::WorldLabel>(true),
                                        "label on stage " + std::to_string(i));
    EXPECT_EQ(label.Text(), "x" + std::to_string(i + 1));
    // Labels run through the gradient the other way round from the stages: stage 0 is red with a
    // blue label, stage 3 blue with a red one.
    ExpectColorNear(label.GetColor(),
                    RED_TO_BLUE_GRADIENT.Evaluate(1.0f - static_cast<float>(i) / 3.0f));
    // The list of stages has to follow the rebuild and refer to the new renderers, not to those of
    // the removed blocks.
    EXPECT_EQ(ramp.Stages()[i].Get(), block.GetComponent<platform::MeshRenderer>());
  }
  platform::Path& path = Found(ramp.Spline(), "finish path");
  ASSERT_EQ(path.PointCount(), 2u);
  // Points are in world space: the finish stands at z 20, the road's end, so the path runs from 20
  // to 20 + 32 = 52.
  EXPECT_EQ(path.Point(0).position, platform::Vec3(0.0f, 0.0f, 20.0f));
  EXPECT_EQ(path.Point(1).position, platform::Vec3(0.0f, 0.0f, 52.0f));
  EXPECT_EQ(path.Point(1).size, 0.0f);
}

}  // namespace
}  // namespace game::test
