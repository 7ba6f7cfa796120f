/*
 * Tells the registry which UI components content files may name, and which setter each of their
 * properties goes through. Enum spellings are registered along with the components that use them.
 * Sprites get a codec of their own, because a file may give one as a number, a name or null; it
 * reduces all three to an atlas index, and names are looked up in the enum table registered here.
 * The outline and shadow properties are shared by both kinds of label through one template.
 */
#include "platform/ui/ui_types.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/data/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/drag_surface.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/world_label.h"

namespace platform {

namespace {

// An image's sprite as a file writes it: the atlas index, the sprite's name, or null for none.
struct SpriteChoice {
  // -1 is outside the atlas, where a lookup by index gives nullptr.
  int index = -1;
};

}  // namespace

// Stands between two unnamed namespaces because a specialization has to be declared in a namespace
// that encloses its template, and before the first use that would instantiate it, which is the
// "sprite" property of Image.
template <>
struct Codec<SpriteChoice> : PlainCodec<SpriteChoice> {
  // Writes `out` only on success; on each failing path the caller's value stays as it was. null,
  // the number -1 and a default SpriteChoice all mean no sprite.
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, SpriteChoice& out) {
    if (j.is_null()) {
      out.index = -1;
      return true;
    }
    std::int64_t value = 0;
    if (j.is_string()) {
      // Finds the names registered for SpriteId, so "star" gives 3. RegisterSpriteNames has to
      // have filled that table before a file is decoded.
      if (!reflect::ReadEnum(j, pointer, ctx, typeid(SpriteId), value)) return false;
    } else if (j.is_number()) {
      // COUNT is one past the last sprite, so the range is -1 to 21 and grows with the enum.
      if (!reflect::ReadInteger(j, pointer, ctx, -1, static_cast<int>(SpriteId::COUNT) - 1,
                                value)) {
        return false;
      }
    } else {
      // Reached by booleans, arrays and objects; the message names the kind that was found.
      ctx.Error(pointer, std::string("expected a sprite's index or name, got ") + JsonKindName(j));
      return false;
    }
    // Fits an int: a number was limited to the range above, and a name stands for a SpriteId,
    // whose underlying type is int.
    out.index = static_cast<int>(value);
    return true;
  }
};

namespace {

// Sprites by the default atlas's names, in SpriteId order (a test holds them to the atlas).
void RegisterSpriteNames(Registry& registry) {
  // A new SpriteId needs a row here before files can use its name; its number is accepted without
  // one, since that check follows COUNT. COUNT itself has no name, as it is no sprite.
  registry.RegisterEnum<SpriteId>({{"coin", SpriteId::Coin},
                                   {"chest", SpriteId::Chest},
                                   {"hand", SpriteId::Hand},
                                   {"star", SpriteId::Star},
                                   {"heart", SpriteId::Heart},
                                   {"play", SpriteId::Play},
                                   {"restart", SpriteId::Restart},
                                   {"next", SpriteId::Next},
                                   {"sound_on", SpriteId::SoundOn},
                                   {"sound_off", SpriteId::SoundOff},
                                   {"music", SpriteId::Music},
                                   {"check", SpriteId::Check},
                                   {"close", SpriteId::Close},
                                   {"pause", SpriteId::Pause},
                                   {"white", SpriteId::White},
                                   {"rounded_rect", SpriteId::RoundedRect},
                                   {"button_face", SpriteId::ButtonFace},
                                   {"circle", SpriteId::Circle},
                                   {"round_button", SpriteId::RoundButton},
                                   {"music_note", SpriteId::MusicNote},
                                   {"speaker", SpriteId::Speaker},
                                   {"slash", SpriteId::Slash}});
}

// Pixels.
constexpr double MAX_FONT_SIZE = 512.0;

// The outline and the shadow of a text, each set as a pair in code but written field by field.
template <class T>
void AddTextEffects(TypeBuilder<T>& type) {
  // Each setter takes a pair, so every property passes its own half and reads the other back from
  // the object. The two can thus come in either order: a width of 2 followed by a colour ends with
  // both set, and a file that gives only the width keeps the current colour.
  type.template Property<Color>(
          "outlineColor", [](T& text, Color color) { text.SetOutline(color, text.OutlineWidth()); })
      .template Property<float>(
          "outlineWidth", [](T& text, float width) { text.SetOutline(text.OutlineColor(), width); })
      .template Property<Color>(
          "shadowColor", [](T& text, Color color) { text.SetShadow(color, text.ShadowOffset()); })
      .template Property<Vec2>(
          "shadowOffset", [](T& text, Vec2 offset) { text.SetShadow(text.ShadowColor(), offset); });
}

}  // namespace

void RegisterUiTypes(Registry& registry) {
  RegisterSpriteNames(registry);
  // The strings are what content files contain, so changing one breaks the files that use it,
  // while the C++ enumerators can be renamed freely.
  registry.RegisterEnum<Image::Type>(
      {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}});
  registry.RegisterEnum<TextAlign>(
      {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
  registry.RegisterEnum<TextVerticalAlign>({{"Top", TextVerticalAlign::Top},
                                            {"Middle", TextVerticalAlign::Middle},
                                            {"Bottom", TextVerticalAlign::Bottom}});

  // Properties given as a bare setter take their value type from its parameter; the ones with a
  // lambda name the type themselves, because the value in the file differs from what the setter
  // takes.
  registry.Register<RectTransform>("RectTransform")
      .Property("anchorMin", &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::SetPivot)
      .Property("anchoredPosition", &RectTransform::SetAnchoredPosition)
      .Property("sizeDelta", &RectTransform::SetSizeDelta)
      .Property("fitsSafeArea", &RectTransform::SetFitsSafeArea)
      .Property("sortOrder", &RectTransform::SetSortOrder);

  // The rounded radius comes last: it picks the sprite, the type and the slice scale itself.
  registry.Register<Image>("Image")
      .Property("color", &Image::SetColor)
      .Property("raycastTarget", &Image::SetRaycastTarget)
      .Property<SpriteChoice>(
          "sprite", [](Image& image, SpriteChoice sprite) { image.SetSprite(sprite.index); })
      // "type" names the component in its entry.
      .Property("imageType", &Image::SetType)
      .Property("sliceScale", &Image::SetSliceScale, NON_NEGATIVE)
      .Property("preserveAspect", &Image::SetPreserveAspect)
      .Property("roundedRadius", &Image::SetRoundedRect);

  registry.Register<Button>("Button")
      .Property("interactable", &Button::SetInteractable)
      .Property<Ref<Graphic>>("target", [](Button& button, const Ref<Graphic>& target) {
        // The file holds a reference to a graphic, and the button receives what that reference
        // resolves to when this setter runs.
        button.SetTargetGraphic(target.Get());
      });

  // The range declares 0 and 1 as the limits for this property: 0.25 lies within them, 1.5 does
  // not.
  registry.Register<CanvasScaler>("CanvasScaler")
      .Property("expand", &CanvasScaler::SetExpand)
      .Property("matchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight, Range{0.0f, 1.0f});

  registry.Register<CanvasGroup>("CanvasGroup")
      .Property("alpha", &CanvasGroup::SetAlpha)
      .Property("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts)
      .Property("interactable", &CanvasGroup::SetInteractable);

  // The chain of calls yields the type's builder, to which AddTextEffects adds the four outline
  // and shadow properties. Alignment and wrapping are offered here but not for WorldLabel, which
  // lays its text out with the default style.
  AddTextEffects(registry.Register<Label>("Label")
                     .Property<std::string>(
                         "text", [](Label& label, const std::string& text) { label.SetText(text); })
                     // Glyphs are drawn at this size, so a huge one would ask for a huge atlas;
                     // below 0 is clamped to 0, as in code.
                     .Property("fontSize", &Label::SetFontSize, Range{.max = MAX_FONT_SIZE})
                     .Property("align", &Label::SetAlign)
                     .Property("verticalAlign", &Label::SetVerticalAlign)
                     .Property("wrap", &Label::SetWrap)
                     .Property("shrinkToFit", &Label::SetShrinkToFit)
                     .Property("lineSpacing", &Label::SetLineSpacing, Range{0, 10})
                     .Property("color", &Label::SetColor)
                     .Property("raycastTarget", &Label::SetRaycastTarget));

  // Sizes in world units: text that floats over a 3-D object in a template.
  AddTextEffects(
      registry.Register<WorldLabel>("WorldLabel")
          .Property<std::string>(
              "text", [](WorldLabel& label, const std::string& text) { label.SetText(text); })
          .Property("fontSize", &WorldLabel::SetFontSize)
          .Property("color", &WorldLabel::SetColor));

  // Has no properties to set; registering it lets a file name the component.
  registry.Register<DragSurface>("DragSurface");
}

}  // namespace platform
