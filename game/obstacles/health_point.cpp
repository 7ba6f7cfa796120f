/*
 * Runs a pickup from its first accepted touch to its removal. The touch asks the tracker for a
 * body point, stores the offsets from it and starts the tweens of the model, the text and the
 * material. Meanwhile each physics step places the text and the model relative to the body point,
 * which may be moving, and the tweened _lerpValue decides how closely the model follows. The
 * offsets belong to the moment of the touch, so they are taken before any of this motion starts.
 */
#include "game/obstacles/health_point.h"

#include <array>
#include <string_view>
#include <utility>

#include "game/body/body_point.h"
#include "game/obstacles/collision_tracker.h"
#include "game/obstacles/hide_after_player.h"
#include "game/obstacles/material_fade.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

// How the pickup's material melts into the body: (property, end value, seconds).
constexpr std::array<std::pair<std::string_view, std::pair<float, float>>, 5> FLOAT_FADES{{
    {"_Smoothness", {0.0f, 0.5f}},
    {"_SquishFactor", {0.0f, 1.0f}},
    {"_NoiseScale", {0.0f, 0.5f}},
    {"_WaveSpeed", {0.0f, 0.25f}},
    {"_DeformScale", {0.0f, 0.25f}},
}};
constexpr std::string_view BASE_COLOR = "_BaseColor";
constexpr float BASE_COLOR_SECONDS = 0.8f;

// Prefers the renderer on the model's own object and otherwise takes one from below it. A single
// renderer is returned, so a model made of several fades only in that one.
platform::MeshRenderer* FirstRenderer(platform::Transform& model) {
  if (auto* own = model.Owner().GetComponent<platform::MeshRenderer>()) return own;
  return model.Owner().GetComponentInChildren<platform::MeshRenderer>();
}

}  // namespace

void HealthPoint::OnTriggerEntered(platform::Collider& other) {
  if (!_isCollisionable) return;
  ICollisionTracker* tracker = FindCollisionTracker(other.Owner());
  if (!tracker) return;
  // Cleared only once a tracker is found, so touching something without one leaves the pickup
  // available. It comes before SendHealth, so a touch arriving during that call is turned away.
  _isCollisionable = false;

  const platform::Vec3 position = GetTransform().Position();
  // The tracker grows the body whatever it returns; with no body point to follow the model
  // shrinks and fades where it is.
  BodyPoint* point = tracker->SendHealth(position);
  _point = point;
  if (point) {
    _positionToPoint = position - point->GetWorldPosition();
    if (platform::Transform* holder = TextHolder()) {
      _textToPoint = holder->Position() - point->GetWorldPosition();
    }
  }
  if (Player* runner = Player::Default()) runner->onPickup.Invoke(position);

  AnimTransforms();
  ShowText();
  FadeMaterial();
  if (platform::ParticleSystem* sparkle = _partsOnPickup.Get())
    platform::PlayWithChildren(*sparkle);
  GetScene().Destroy(Owner(), ABSORB_SECONDS);

  auto* hideAfter = GetComponent<HideAfterPlayer>();
  if (!hideAfter) hideAfter = GetComponentInChildren<HideAfterPlayer>();
  // Passing the pickup would otherwise start its own fade and destroy the object after 0.5
  // seconds, in the middle of the one-second absorption.
  if (hideAfter) GetScene().Destroy(*hideAfter);
}

void HealthPoint::OnPhysicsStep() {
  BodyPoint* point = _point.Get();
  platform::Transform* model = _model.Get();
  if (!point) return;
  if (platform::Transform* holder = TextHolder()) {
    const platform::Vec3 over = point->GetWorldPosition() + _textToPoint;
    // The height is read back from the holder because the tween in ShowText is raising it; writing
    // the body point's height here would undo the rise at each step.
    holder->SetPosition({over.x, holder->Position().y, over.z});
  }
  if (!model) return;
  const platform::Vec3 target = point->GetWorldPosition() + _positionToPoint;
  // The fraction applies to the gap that is left, not to the gap at the touch: at 0.25 a gap of 2
  // becomes 1.5, and the next step takes its share of that. When _lerpValue reaches 1 the model
  // sits on the target.
  model->SetPosition(platform::LerpClamped(model->Position(), target, _lerpValue));
}

platform::Transform* HealthPoint::TextHolder() {
  platform::WorldLabel* label = _pointText.Get();
  return label ? label->GetTransform().Parent() : nullptr;
}

void HealthPoint::AnimTransforms() {
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  // The lambdas use this component, so it is set as the tween's target and the tween ends with it.
  tweens
      .FloatTo([this] { return _lerpValue; }, [this](float value) { _lerpValue = value; }, 1.0f,
               ABSORB_SECONDS)
      .SetTarget(*this);
  if (platform::Transform* model = _model.Get()) {
    tweens.ScaleTo(*model, MODEL_END_SCALE, ABSORB_SECONDS);
  }
}

void HealthPoint::ShowText() {
  platform::WorldLabel* label = _pointText.Get();
  if (!label) return;
  platform::Transform& labelTransform = label->GetTransform();
  platform::Transform* holder = TextHolder();
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();

  if (holder) {
    if (platform::Camera* camera = platform::Camera::Main(GetScene())) {
      holder->LookAt(camera->GetTransform().Position(), platform::VEC3_UP);
    }
  }
  // LookAt turned the holder; this half turn goes to the label below it, on top of the rotation
  // the label already has.
  labelTransform.SetLocalRotation(labelTransform.LocalRotation() *
                                  platform::AngleAxis(180.0f, platform::VEC3_UP));
  // Each tween ends with its target, so the raw pointers below never outlive what they point to.
  if (holder) {
    tweens.MoveYTo(*holder, TEXT_END_HEIGHT, 2.0f);
    // OutBack carries the scale a little past 1 before it settles, which makes the text pop. The
    // shrink to 0.5 waits for completion, since both tweens write the same scale.
    tweens.ScaleTo(*holder, 1.0f, 0.5f)
        .SetEase(platform::EaseType::OutBack)
        .OnComplete([holder, &tweens] { tweens.ScaleTo(*holder, 0.5f, 1.0f); });
  }

  // Both colours keep the label's own red, green and blue and differ only in alpha. The fade-out
  // is chained after the fade-in because each of them sets the whole colour.
  platform::Color shown = label->GetColor();
  shown.a = 1.0f;
  platform::Color hidden = shown;
  hidden.a = 0.0f;
  auto get = [label] { return label->GetColor(); };
  auto set = [label](const platform::Color& color) { label->SetColor(color); };
  tweens.ColorTo(get, set, shown, 0.5f)
      .SetTarget(*label)
      .OnComplete([&tweens, label, get, set, hidden] {
        tweens.ColorTo(get, set, hidden, 1.0f).SetTarget(*label);
      });
}

void HealthPoint::FadeMaterial() {
  platform::Transform* model = _model.Get();
  platform::MeshRenderer* renderer = model ? FirstRenderer(*model) : nullptr;
  if (!renderer) return;
  // A copy of its own, so that the other pickups of this template keep their look.
  platform::Material* material = OwnMaterialCopy(*renderer, 0);
  if (!material) return;
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  // Properties are tested first, so a material that lacks some of them still fades in the others.
  // The colour takes 0.8 seconds and the listed values at most 1, which fits into the second
  // before the pickup is destroyed.
  if (material->HasProperty(BASE_COLOR)) {
    FadeColor(tweens, *material, BASE_COLOR, platform::Color(1.0f, 1.0f, 1.0f, 0.0f),
              BASE_COLOR_SECONDS);
  }
  for (const auto& [name, fade] : FLOAT_FADES) {
    if (material->HasProperty(name)) FadeFloat(tweens, *material, name, fade.first, fade.second);
  }
}

}  // namespace game
