#include "game/finish/finish_layout.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

float StageFraction(int index, int stageCount) {
  if (stageCount <= 1) return 0.0f;
  return static_cast<float>(index) / static_cast<float>(stageCount - 1);
}

float StageLength(const FinishShape& shape, int index) {
  // Summed in double, so that additions such as 2.5 … 1.5 give the round lengths they add up to.
  double length = 0.0;
  for (int j = index; j < shape.stageCount; ++j) {
    const double t = std::clamp(static_cast<double>(StageFraction(j, shape.stageCount)), 0.0, 1.0);
    length += shape.stageLenMax + (static_cast<double>(shape.stageLenMin) - shape.stageLenMax) * t;
  }
  return static_cast<float>(length);
}

StageLayout LayOutStage(const FinishShape& shape, int index) {
  StageLayout stage;
  stage.length = StageLength(shape, index);
  stage.localScale = {shape.roadWidth, shape.roadHeight, stage.length};
  // Every stage ends where the lowest one does, 2 × its length from the path's start.
  const float z = 2.0f * StageLength(shape, 0) - stage.length;
  stage.localPosition = {0.0f, shape.stageHeight * static_cast<float>(index), z};
  return stage;
}

float FinishPathLength(const FinishShape& shape) { return 2.0f * StageLength(shape, 0); }

std::string StageLabelText(int index) { return fmt::format("x{}", index + 1); }

platform::Vec3 LabelScaleOn(const platform::Vec3& blockScale) {
  return {1.0f / blockScale.x, 1.0f / blockScale.z, 1.0f / blockScale.y};
}

}  // namespace game
