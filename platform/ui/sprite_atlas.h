#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/draw_list_2d.h"
#include "platform/core/math.h"

namespace platform {

// One picture in an atlas. Sizes and borders are in atlas pixels.
struct Sprite {
  std::string name;
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
  Vec2 pixelSize{0.0f};
  // Nine-slice border, for sprites that stretch (button faces, rounded rectangles): x left,
  // y top, z right, w bottom. Zero for plain pictures.
  Vec4 border{0.0f};
};

// The game's sprites, in this order; a rich-text <sprite index=N> names them by index, so the coin
// is 0. Button faces and the rounded rectangle are white or grey so that an image's colour tints
// them. The music note and the speaker are white icons drawn with the screens' dark outline, for
// the sound switches; the slash goes over one of them to show it off.
enum class SpriteId : int {
  Coin = 0,
  Chest,
  Hand,
  Star,
  Heart,
  Play,
  Restart,
  Next,
  SoundOn,
  SoundOff,
  Music,
  Check,
  Close,
  Pause,
  White,
  RoundedRect,
  ButtonFace,
  Circle,
  RoundButton,
  MusicNote,
  Speaker,
  Slash,
  COUNT
};

// Sprites drawn procedurally (anti-aliased signed-distance shapes) into one RGBA image at
// start-up; no image files are read.
class SpriteAtlas {
 public:
  static std::unique_ptr<SpriteAtlas> BuildDefault();

  const ImageData& Image() const { return _image; }
  int Count() const { return static_cast<int>(_sprites.size()); }
  // nullptr for an index out of range.
  const Sprite* Get(int index) const {
    return index >= 0 && index < Count() ? &_sprites[static_cast<std::size_t>(index)] : nullptr;
  }
  const Sprite& Get(SpriteId id) const { return _sprites[static_cast<std::size_t>(id)]; }
  // The index of a sprite by name, or -1.
  int Find(std::string_view name) const;

 private:
  ImageData _image;
  std::vector<Sprite> _sprites;

  friend class SpriteAtlasBuilder;
};

}  // namespace platform
