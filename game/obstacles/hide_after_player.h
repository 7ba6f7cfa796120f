#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/routine.h"
#include "platform/path/path_projector.h"
#include "platform/render/mesh_renderer.h"

namespace platform {
struct Contact;
}  // namespace platform

namespace game {

// Fades an obstacle or a pickup out once the runner has gone past it, then removes it. Its object
// carries a PathProjector, which tells where along the road the object stands. The collision
// trackers disable it for a moment while something sticks to the object; the check waits, and an
// object passed meanwhile hides at the first check after it is enabled again.
class HideAfterPlayer final : public platform::Component {
 public:
  // Gives every collected renderer its own copies of its materials, fades their "_BaseColor" out
  // over HIDE_SECONDS and destroys the object when the fade ends. Only the first call counts.
  void Hide();

  bool IsHidden() const { return _hidden; }

  static constexpr float HIDE_SECONDS = 0.5f;

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  // The road path, given to the projector if it has none yet: the road may publish itself after
  // this object's first frame.
  bool EnsureRoad();

  // Whether the player was still behind this object at the last check.
  bool _resultLastFrame = false;
  platform::Ref<platform::PathProjector> _projector;
  std::vector<platform::Ref<platform::MeshRenderer>> _renderers;
  bool _hidden = false;
};

// The HideAfterPlayer of the obstacle a contact touched (on its collider's object or an
// ancestor), or nullptr.
HideAfterPlayer* HidingOf(const platform::Contact& contact);

// Holds `hiding` back for `seconds` while something sticks to its object. Run it on the component
// that sticks: the hiding one's own routines stop while it is switched off.
platform::Routine PauseHiding(platform::Ref<HideAfterPlayer> hiding, float seconds);

}  // namespace game
