#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

// Fades and gates a whole branch of the UI: its alpha multiplies every graphic below it, and it
// can stop the branch from taking the pointer (blocks raycasts off: presses fall through to what
// lies beneath) or from reacting (interactable off: buttons show disabled and ignore clicks).
class CanvasGroup final : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = Clamp01(alpha); }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }

 private:
  float _alpha = 1.0f;
  bool _blocksRaycasts = true;
  bool _interactable = true;
};

}  // namespace platform
