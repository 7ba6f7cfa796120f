/*
 * Runs the ramp of stages that ends a level. Generate builds the blocks, their labels and a
 * straight two-point path; OnFirstFrame later collects the blocks into _stages and gives each its
 * own materials. The stage queries compare the path left to the runner with the extent of each
 * stage, measured back from the path's end, so they count on extents that shrink from the first
 * stage to the last. CheckStageToEmission uses the same answer to light the stages reached so far.
 */
#include "game/finish/finish.h"

#include <algorithm>
#include <memory>

#include "game/finish/finish_layout.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/data/template.h"
#include "platform/path/control_point.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/material_asset.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/world_label.h"

namespace game {
namespace {

constexpr const char* STAGE_LAYER = "RoadEnvironment";

// A copy of the asset's material for one stage, so that recolouring it never reaches the asset or
// the other stages. Without an asset the renderer's own material (or a plain lit one) is copied.
std::shared_ptr<platform::Material> MaterialCopy(const platform::MaterialAsset* asset,
                                                 const platform::MeshRenderer& renderer,
                                                 std::size_t index) {
  if (asset && asset->Shared()) return asset->Shared()->Clone();
  const auto& shared = renderer.SharedMaterials();
  if (index < shared.size() && shared[index]) return shared[index]->Clone();
  return platform::Material::Create();
}

}  // namespace

FinishShape Finish::Shape() const {
  return {.stageCount = _stageCount,
          .roadWidth = _roadWidth,
          .roadHeight = _roadHeight,
          .stageHeight = _stageHeight,
          .stageLenMin = _stageLenMin,
          .stageLenMax = _stageLenMax};
}

// Rebuilds _stages from the holder's children, whose order gives the stage numbers. It has to run
// before the glow is changed, since it replaces the materials shared between blocks with copies.
void Finish::OnFirstFrame() {
  // Built now, the finish path's curve is ready when the runner steps onto it mid-run.
  if (const platform::Path* spline = _spline.Get()) spline->Curve();
  _stages.clear();
  platform::Transform* holder = _stageHolder.Get();
  if (!holder) {
    platform::LogError("finish.no_stage_holder", "{}: the finish has no stage holder",
                       Owner().Name());
    return;
  }
  const auto stageCount = static_cast<std::size_t>(_stageCount);
  const std::size_t childCount = holder->ChildCount();
  // The children past the stages hold the closing block; without it the top stage is still a
  // stage (not taken for the closing block), so no query reaches past the list.
  if (childCount != stageCount + 1) {
    platform::LogWarning("finish.stage_holder_shape",
                         "{}: the stage holder has {} children, expected {} stages and a closing "
                         "block",
                         Owner().Name(), childCount, stageCount);
  }
  _stages.reserve(stageCount);
  // With 10 stages, children 0 to 9 become stages and child 10 is treated as the closing block;
  // further children are left alone.
  for (std::size_t k = 0; k < childCount && k <= stageCount; ++k) {
    platform::Object& block = holder->Child(k).Owner();
    platform::MeshRenderer* renderer = block.GetComponent<platform::MeshRenderer>();
    if (!renderer) {
      platform::LogWarning("finish.stage_without_renderer", "{}: '{}' has no MeshRenderer",
                           Owner().Name(), block.Name());
      continue;
    }
    if (k == stageCount) {
      // The closing block glows with the top stage, so it shares that stage's copies.
      if (!_stages.empty()) renderer->SetSharedMaterials(_stages.back()->SharedMaterials());
      continue;
    }
    std::shared_ptr<platform::Material> top = MaterialCopy(_topMaterial.Get(), *renderer, 0);
    std::shared_ptr<platform::Material> bottom = MaterialCopy(_bottomMaterial.Get(), *renderer, 1);
    top->SetBaseColor(_baseColor.Evaluate(StageFraction(static_cast<int>(k), _stageCount)));
    // The top copy must stay in slot 0, the slot CheckStageToEmission recolours. The closing block
    // holds the last stage's copies, so that change reaches it too.
    renderer->SetSharedMaterials({std::move(top), std::move(bottom)});
    _stages.emplace_back(renderer);
  }
}

// Twice the local z scale: a scale of 3 gives an extent of 6. A stage whose renderer is gone
// counts as 0. The index must lie inside _stages, which the callers check first.
float Finish::StageExtent(std::size_t index) const {
  const platform::MeshRenderer* stage = _stages[index].Get();
  return stage ? 2.0f * stage->GetTransform().LocalScale().z : 0.0f;
}

// Path length from the runner to the end of the ramp. Generate makes the path as long as stage 0,
// so the extra 1 off the ramp matters: the bare length would already count as standing on that
// stage.
float Finish::RemainingOnRamp() const {
  const platform::PathFollower* follower = RunnerFollower();
  const platform::Path* spline = _spline.Get();
  // Off the ramp the runner is ahead of every stage: more path left than any stage covers.
  if (!follower || !spline || follower->GetPath() != spline)
    return spline ? spline->Length() + 1.0f : 1.0f;
  return spline->LengthBetween(follower->Percent(), 1.0);
}

// Searches from the last stage down for the first one that still covers the path left. With
// extents 30, 20 and 10 and 15 left, stage 2 fails because 15 > 10, and stage 1 is returned. The
// result 0 also stands for an empty list and for a runner not yet on the ramp.
int Finish::GetCurentStage() const {
  if (_stages.empty()) return 0;
  const float remaining = RemainingOnRamp();
  for (std::size_t i = _stages.size(); i-- > 0;) {
    if (remaining <= StageExtent(i)) return static_cast<int>(i);
  }
  return 0;
}

// Compares with the last extent directly, because with a single stage GetCurentStage answers 0
// before the ramp as well as on it.
bool Finish::IsLastStage() const {
  if (_stages.empty()) return false;
  return RemainingOnRamp() <= StageExtent(_stages.size() - 1);
}

// With extents 30, 20 and 10 and 15 left, stage 2 begins at 10, so the distance is 5. Before the
// ramp the path left is capped at the extent of stage 0, which gives 30 - 20 = 10. On the last
// stage, or with no stages, there is no value.
std::optional<float> Finish::DistanceToNextStage() const {
  const std::size_t next = static_cast<std::size_t>(GetCurentStage()) + 1;
  if (next >= _stages.size()) return std::nullopt;
  const float remaining = std::min(RemainingOnRamp(), StageExtent(0));
  return std::max(remaining - StageExtent(next), 0.0f);
}

void Finish::CheckStageToEmission() {
  const platform::PathFollower* follower = RunnerFollower();
  if (!follower || !_spline || follower->GetPath() != _spline.Get()) return;
  const int current = GetCurentStage();
  // Each call closes only this share of the gap to the target colour, so the glow builds up over
  // repeated calls: a fixed step of 0.02 gives 0.04. The clamp keeps a long step from
  // overshooting.
  const float factor = std::clamp(2.0f * GetScene().GetClock().FixedDeltaTime(), 0.0f, 1.0f);
  for (std::size_t b = 0; b < _stages.size(); ++b) {
    platform::MeshRenderer* stage = _stages[b].Get();
    if (!stage || stage->SharedMaterials().empty() || !stage->SharedMaterials()[0]) continue;
    platform::Material& top = *stage->SharedMaterials()[0];
    const platform::Color target =
        static_cast<int>(b) > current ? platform::Color::Black() : _emissionColor;
    top.SetColor("_EmissionColor", platform::Lerp(top.GetColor("_EmissionColor"), target, factor));
  }
}

void Finish::OpenChest() {
  platform::Animator* animator = GetComponentInChildren<platform::Animator>();
  if (!animator) {
    platform::LogWarning("finish.no_chest_animator",
                         "{}: OpenChest found no Animator on the finish or below it; place the "
                         "chest template (with its \"Base Layer.Open\" state) under _chest",
                         Owner().Name());
    // The shine is looked up from the animator's object, so without an animator it is not played
    // either.
    return;
  }
  animator->Play("Base Layer.Open");
  // The chest's shine, if its template has one.
  if (auto* shine = animator->GetComponentInChildren<platform::ParticleSystem>()) {
    platform::PlayWithChildren(*shine);
  }
}

// Replaces all children of the holder, a closing block included, and creates only stages. The
// links are checked before anything is destroyed: when one is missing the old blocks stay, though
// _stages is already empty.
void Finish::Generate() {
  _stages.clear();
  platform::Transform* holder = _stageHolder.Get();
  platform::Template* stagePrefab = _stagePrefab.Get();
  platform::Template* numPrefab = _numPrefab.Get();
  if (!holder || !stagePrefab || !numPrefab) {
    platform::LogError("finish.generate.links",
                       "{}: Generate needs _stageHolder, _stagePrefab and _numPrefab",
                       Owner().Name());
    return;
  }
  platform::Scene& scene = GetScene();
  // The loop walks a copy of the child list, since destroying a child changes the holder's own.
  // The old blocks must be gone before new ones are added, because a child's place is its stage
  // number.
  const std::vector<platform::Transform*> old = holder->Children();
  for (platform::Transform* child : old) scene.DestroyImmediate(child->Owner());

  int layer = scene.LayerIndex(STAGE_LAYER);
  if (layer < 0) layer = scene.AddLayer(STAGE_LAYER);
  const FinishShape shape = Shape();
  // The blocks share the assets' own materials at this point; OnFirstFrame makes the copies for
  // each stage.
  std::vector<std::shared_ptr<platform::Material>> materials;
  if (_topMaterial) materials.push_back(_topMaterial->Shared());
  if (_bottomMaterial) materials.push_back(_bottomMaterial->Shared());

  for (int i = 0; i < _stageCount; ++i) {
    platform::Object& block = platform::Instantiate(*stagePrefab, scene, holder);
    platform::Transform& blockTransform = block.GetTransform();
    // Attached keeping the template's own orientation in the world.
    blockTransform.SetRotation(blockTransform.LocalRotation());
    if (!block.GetComponent<platform::BoxCollider>()) block.AddComponent<platform::BoxCollider>();
    block.SetLayer(layer);
    const StageLayout stage = LayOutStage(shape, i);
    blockTransform.SetLocalScale(stage.localScale);
    blockTransform.SetLocalPosition(stage.localPosition);

    platform::Object& label = platform::Instantiate(*numPrefab, scene, &blockTransform);
    platform::Transform& labelTransform = label.GetTransform();
    labelTransform.SetRotation(labelTransform.LocalRotation());
    // This offset is in the block's local space, so the block's scale multiplies it: at a z scale
    // of 3 the label sits 3 units behind the block's origin. The label's size would be stretched
    // the same way, which is why LabelScaleOn is given the block's scale.
    labelTransform.SetLocalPosition({0.0f, 0.001f, -1.0f});
    labelTransform.SetLocalScale(LabelScaleOn(stage.localScale));
    if (platform::WorldLabel* text = label.GetComponentInChildren<platform::WorldLabel>(true)) {
      text->SetText(StageLabelText(i));
      // Labels read the gradient from the opposite end to the blocks: at a fraction of 0.25 the
      // block takes the colour at 0.25 and its label the one at 0.75.
      text->SetColor(_baseColor.Evaluate(1.0f - StageFraction(i, _stageCount)));
    }

    platform::MeshRenderer* renderer = block.GetComponent<platform::MeshRenderer>();
    if (!renderer) {
      platform::LogError("finish.generate.no_renderer",
                         "{}: the stage template has no MeshRenderer", Owner().Name());
      // The block and its label stay in the scene, but the stage gets no entry in _stages.
      continue;
    }
    renderer->SetSharedMaterials(materials);
    _stages.emplace_back(renderer);
  }

  if (!_spline) return;
  const platform::Transform& frame = GetTransform();
  // Stage 0 covers the whole ramp, so its extent is the path's length; with no stages both points
  // fall on the finish's origin.
  const float pathLength = _stages.empty() ? 0.0f : StageExtent(0);
  platform::ControlPoint point{.kind = platform::ControlPointKind::SmoothMirrored,
                               .color = platform::Color::Clear(),
                               .normal = {0.0f, 1.0f, 0.0f},
                               .size = 0.0f};
  platform::ControlPoint points[2] = {point, point};
  points[0].position = frame.TransformPoint({0.0f, 0.0f, 0.0f});
  points[1].position = frame.TransformPoint({0.0f, 0.0f, pathLength});
  _spline->SetPoints(points);
}

}  // namespace game
