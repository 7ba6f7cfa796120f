#pragma once

#include <string>

#include "platform/core/math.h"

namespace game {

// The numbers that shape a finish ramp, as the designer sets them on the finish.
struct FinishShape {
  int stageCount = 1;
  float roadWidth = 1.0f;
  float roadHeight = 1.0f;
  float stageHeight = 1.0f;
  float stageLenMin = 1.0f;
  float stageLenMax = 1.0f;
};

// Where stage `index` (0 the lowest) of a ramp lies in its stage holder. The stage template's mesh
// spans -1 to +1 along its local z with its top face at local y 0, so stage i covers the last
// 2 × length units of the finish path and every stage ends at the path's far end.
struct StageLayout {
  float length = 0.0f;
  platform::Vec3 localPosition{0.0f};
  platform::Vec3 localScale{1.0f};
};

// The stage's place along the gradient, 0 for the lowest and 1 for the top one. A ramp of one stage
// sits at 0 (its only stage is the lowest), rather than at 0 / 0.
float StageFraction(int index, int stageCount);

// Stage `index`'s length: the sum of what it and every stage above it add, from `stageLenMax` at
// the bottom to `stageLenMin` at the top.
float StageLength(const FinishShape& shape, int index);

StageLayout LayOutStage(const FinishShape& shape, int index);

// The length of the whole finish path: twice the lowest stage's length.
float FinishPathLength(const FinishShape& shape);

// The label on stage `index`: "x1" on the lowest.
std::string StageLabelText(int index);

// A label lies flat on its block; this scale undoes the block's own (y and z crossed, since the
// label is turned onto the block's top face).
platform::Vec3 LabelScaleOn(const platform::Vec3& blockScale);

}  // namespace game
