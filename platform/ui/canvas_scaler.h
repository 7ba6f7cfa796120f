#pragma once

#include "platform/core/component.h"

namespace platform {

// How the screens' canvas scales to the window, set from content: a component on the screens'
// root writes its rule to the scene's Canvas while it is enabled. Expand keeps the whole
// reference layout on screen at every aspect (a landscape window matches its height, a phone
// taller than the reference matches its width), so elements placed clear of the game's middle
// stay clear of it; otherwise the canvas matches width and height by `MatchWidthOrHeight`.
class CanvasScaler final : public Component {
 public:
  bool Expand() const { return _expand; }
  void SetExpand(bool expand);
  // 0 fits the width, 1 the height; clamped to [0, 1]. Used when Expand is off.
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float match);

 protected:
  void OnEnabled() override { Apply(); }

 private:
  void Apply();

  bool _expand = true;
  float _match = 0.5f;
};

}  // namespace platform
