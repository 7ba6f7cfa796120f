#pragma once

#include <optional>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/gradient.h"
#include "platform/core/life.h"
#include "platform/core/transform.h"
#include "platform/path/path.h"

namespace platform {
class MaterialAsset;
class MeshRenderer;
class PathFollower;
class Registry;
class Template;
}  // namespace platform

namespace game {

struct FinishShape;

// The runner's follower, which every stage query measures (nullptr without a runner). The runner
// lives a layer above the finish, so it defines this.
platform::PathFollower* RunnerFollower();

// The finish ramp at the road's end: stages stacked one above another, each shorter than the one
// below, labelled "x1"…"xN". At run time it colours its stages from the gradient, makes the ones
// the runner has reached glow, and answers which stage is under the runner. Generate (design time,
// the level tool) builds the stage blocks, their labels and the finish path.
//
// The stage holder's children are the stage blocks from the lowest, then one closing block that
// shares the top stage's materials. The finish and the holder share one frame at unit scale.
class Finish final : public platform::Component {
 public:
  static Finish* Default() { return _default.Get(); }

  int StageCount() const { return _stageCount; }
  float StageHeight() const { return _stageHeight; }
  platform::Transform* Chest() const { return _chest.Get(); }
  platform::Path* Spline() const { return _spline.Get(); }

  // Index of the highest stage under the runner, 0 while it is not yet on the ramp.
  int GetCurentStage() const;
  // True while the runner is over the top stage.
  bool IsLastStage() const;
  // How far the runner still has to go along the finish path to the stage above the one under it;
  // nothing on the top stage. Off the ramp, the distance to stage 1 from the ramp's start.
  std::optional<float> DistanceToNextStage() const;
  // The reached stage's top above the finish path, in world units.
  float GetTargetHeight() const { return _stageHeight * static_cast<float>(GetCurentStage()); }
  // One step of the glow blend: reached stages fade toward the emission colour, the others toward
  // black. Nothing happens until the runner's follower is on the finish path.
  void CheckStageToEmission();
  void OpenChest();

  // Design time: replaces the stage holder's children by freshly made stage blocks and labels and
  // writes the finish path's two points. Blocks keep the shared material assets; Start gives them
  // copies at run time.
  void Generate();

  // The stages found at the first frame, the lowest first.
  const std::vector<platform::Ref<platform::MeshRenderer>>& Stages() const { return _stages; }
  FinishShape Shape() const;
  platform::Transform* StageHolder() const { return _stageHolder.Get(); }
  platform::Template* StagePrefab() const { return _stagePrefab.Get(); }
  platform::Template* NumPrefab() const { return _numPrefab.Get(); }
  platform::MaterialAsset* TopMaterial() const { return _topMaterial.Get(); }
  platform::MaterialAsset* BottomMaterial() const { return _bottomMaterial.Get(); }

 protected:
  void OnCreate() override { _default = this; }
  void OnFirstFrame() override;
  void OnPhysicsStep() override { CheckStageToEmission(); }

 private:
  friend void RegisterFinishTypes(platform::Registry& registry);

  // The path still ahead of the runner on the finish, or nothing when it is not on it.
  float RemainingOnRamp() const;
  float StageExtent(std::size_t index) const;

  static inline platform::Ref<Finish> _default;

  int _stageCount = 10;
  float _roadWidth = 1.0f;
  float _roadHeight = 1.0f;
  float _stageHeight = 0.5f;
  float _stageLenMin = 1.0f;
  float _stageLenMax = 2.0f;
  platform::Ref<platform::MaterialAsset> _topMaterial;
  platform::Ref<platform::MaterialAsset> _bottomMaterial;
  platform::Gradient _baseColor;
  platform::Color _emissionColor = platform::Color::White();
  platform::Ref<platform::Transform> _stageHolder;
  platform::Ref<platform::Path> _spline;
  platform::Ref<platform::Template> _stagePrefab;
  platform::Ref<platform::Template> _numPrefab;
  platform::Ref<platform::Transform> _chest;

  std::vector<platform::Ref<platform::MeshRenderer>> _stages;
};

}  // namespace game
