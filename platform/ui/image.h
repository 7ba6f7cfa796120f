#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"

namespace platform {

// A coloured rectangle, or a sprite of the atlas tinted by the colour. A sliced image keeps the
// sprite's border at a fixed size and stretches the middle (nine-slice), for button faces and
// rounded rectangles of any size. A raycast target by default.
class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced };

  Image() : Graphic(true) {}

  // -1: no sprite, a plain rectangle.
  int SpriteIndex() const { return _sprite; }
  void SetSprite(int index) { _sprite = index; }
  void SetSprite(SpriteId id) { _sprite = static_cast<int>(id); }
  Type GetType() const { return _type; }
  void SetType(Type type) { _type = type; }
  // Canvas units per border pixel of a sliced sprite (1: the border as drawn in the atlas).
  float SliceScale() const { return _sliceScale; }
  void SetSliceScale(float scale) { _sliceScale = scale; }
  // A simple sprite keeps its proportions, centred in the rectangle.
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
  // A rounded rectangle with corners of `radius` canvas units.
  void SetRoundedRect(float radius);

 protected:
  void Build(DrawBuilder& builder, const RectTransform::Layout& layout, float groupAlpha,
             Canvas& canvas) override;

 private:
  int _sprite = -1;
  Type _type = Type::Simple;
  float _sliceScale = 1.0f;
  bool _preserveAspect = false;
};

}  // namespace platform
