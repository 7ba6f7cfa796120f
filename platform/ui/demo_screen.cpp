/*
 * Builds the demo's object tree from the top down: a stretched root with the backdrop, a full-size
 * drag area, then a safe-area container with the top bar, the card, the buttons and the readout.
 * The local helpers create elements under the parent they are given, so places follow from anchors
 * and offsets in canvas units. Two event handlers then link input to text: taps rewrite the coin
 * label and drags rewrite the readout. The returned struct carries only Refs, while the objects
 * themselves are created in the scene.
 */
#include "platform/ui/demo_screen.h"

#include <fmt/format.h>

#include <memory>

#include "platform/core/object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace platform {

namespace {

constexpr Color SKY{0.60f, 0.82f, 1.0f, 1.0f};
constexpr Color INK{0.16f, 0.12f, 0.26f, 1.0f};
constexpr Color GREEN{0.30f, 0.85f, 0.42f, 1.0f};
constexpr Color ORANGE{1.0f, 0.62f, 0.20f, 1.0f};
constexpr Color PINK{1.0f, 0.45f, 0.62f, 1.0f};

// Both anchors sit on one point, so the size delta is the element's full size and the position is
// an offset from that point of the parent, +y down. For example, anchor {1, 0} with position
// {-230, 110} means 230 units left of the parent's right edge and 110 below its top.
Object& Element(Scene& scene, Object& parent, const char* name, Vec2 anchor, Vec2 position,
                Vec2 size) {
  Object& o = scene.CreateObject(name, &parent.GetTransform());
  RectTransform& rect = o.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return o;
}

// Outline and shadow are fractions of the font size, so texts of different sizes keep the same
// look: at size 84 the outline is 5.88 wide and the shadow falls 6.72 down.
Label& Text(Scene& scene, Object& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
            std::string_view text, float fontSize) {
  Label& label = Element(scene, parent, name, anchor, position, size).AddComponent<Label>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetOutline(INK, fontSize * 0.07f);
  label.SetShadow(Color(0.0f, 0.0f, 0.0f, 0.3f), {0.0f, fontSize * 0.08f});
  return label;
}

// The face image and the Button share one object, and the caption is a stretched child, so it
// follows the face's size. Font and outline derive from the height alone: a height of 190 gives a
// font size of 79.8 and an outline of 6.65, and a long caption needs a wider button, not a taller
// one.
Button& CandyButton(Scene& scene, Object& parent, const char* name, Vec2 anchor, Vec2 position,
                    Vec2 size, const Color& color, std::string_view caption) {
  Object& o = Element(scene, parent, name, anchor, position, size);
  Image& face = o.AddComponent<Image>();
  face.SetSprite(SpriteId::ButtonFace);
  face.SetType(Image::Type::Sliced);
  face.SetColor(color);
  Object& text = scene.CreateObject("caption", &o.GetTransform());
  RectTransform& rect = text.AddComponent<RectTransform>();
  rect.Stretch();
  rect.SetAnchoredPosition({0.0f, -8.0f});  // above the face's lip
  Label& label = text.AddComponent<Label>();
  label.SetText(caption);
  label.SetFontSize(size.y * 0.42f);
  label.SetOutline(INK.WithAlpha(0.85f), size.y * 0.035f);
  return o.AddComponent<Button>();
}

}  // namespace

UiDemoScreen BuildUiDemoScreen(Scene& scene) {
  UiDemoScreen demo;
  Object& root = scene.CreateObject("UiDemo");
  UiRect(root).Stretch();
  Image& backdrop = root.AddComponent<Image>();
  backdrop.SetColor(SKY);
  demo.root = root;

  // Behind everything else: drags anywhere on the free space steer.
  Object& slide = scene.CreateObject("SlideArea", &root.GetTransform());
  UiRect(slide).Stretch();
  // The drag surface needs a graphic that the pointer can hit; a fully transparent one serves
  // without hiding the backdrop.
  slide.AddComponent<Image>().SetColor(Color::Clear());
  DragSurface& surface = slide.AddComponent<DragSurface>();
  demo.surface = surface;

  // Created after SlideArea, so its elements lie in front of the drag area. The backdrop and the
  // drag area hang from the root instead, which lets them reach the screen's edges under a notch
  // or home bar.
  Object& safe = scene.CreateObject("Safe", &root.GetTransform());
  RectTransform& safeRect = UiRect(safe);
  safeRect.Stretch();
  safeRect.SetFitsSafeArea(true);

  // Top bar: level and the coin counter on a pill.
  Text(scene, safe, "Level", {0.0f, 0.0f}, {250.0f, 110.0f}, {400.0f, 120.0f}, "Level 12", 84.0f);
  Object& pill = Element(scene, safe, "CoinPill", {1.0f, 0.0f}, {-230.0f, 110.0f}, {360, 110});
  Image& pillImage = pill.AddComponent<Image>();
  // Half the pill's height of 110, which makes its ends full semicircles; change the two together.
  pillImage.SetRoundedRect(55.0f);
  pillImage.SetColor(Color(0.0f, 0.0f, 0.0f, 0.25f));
  Object& coinText = scene.CreateObject("Coins", &pill.GetTransform());
  UiRect(coinText).Stretch();
  Label& coins = coinText.AddComponent<Label>();
  coins.SetText("1250<sprite index=0>");
  coins.SetFontSize(72.0f);
  coins.SetOutline(INK, 5.0f);
  demo.coins = coins;

  Text(scene, safe, "Title", {0.5f, 0.0f}, {0.0f, 300.0f}, {1000.0f, 200.0f}, "Slimeline", 170.0f)
      .SetColor(Color(1.0f, 0.93f, 0.35f));

  // A card with rich text, the sprites and the icons.
  Object& card = Element(scene, safe, "Card", {0.5f, 0.0f}, {0.0f, 760.0f}, {960.0f, 600.0f});
  Image& cardImage = card.AddComponent<Image>();
  cardImage.SetRoundedRect(48.0f);
  cardImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.92f));
  Label& rich = Element(scene, card, "Rich", {0.5f, 0.0f}, {0.0f, 90.0f}, {880.0f, 120.0f})
                    .AddComponent<Label>();
  rich.SetText(
      "<color=#FF5A8A>Pink</color>, <color=orange>orange</color> and coins "
      "<sprite index=0> inline");
  rich.SetFontSize(52.0f);
  rich.SetColor(INK);
  Label& broken = Element(scene, card, "Broken", {0.5f, 0.0f}, {0.0f, 170.0f}, {880.0f, 60.0f})
                      .AddComponent<Label>();
  broken.SetText("A broken tag stays text: <sprite index=99>");
  broken.SetFontSize(36.0f);
  broken.SetColor(INK.WithAlpha(0.7f));

  Object& chest = Element(scene, card, "Chest", {0.5f, 0.0f}, {-250.0f, 330.0f}, {260, 220});
  Image& chestImage = chest.AddComponent<Image>();
  chestImage.SetSprite(SpriteId::Chest);
  chestImage.SetPreserveAspect(true);
  Object& hand = Element(scene, card, "Hand", {0.5f, 0.0f}, {0.0f, 330.0f}, {180, 220});
  Image& handImage = hand.AddComponent<Image>();
  handImage.SetSprite(SpriteId::Hand);
  handImage.SetPreserveAspect(true);
  Object& star = Element(scene, card, "Star", {0.5f, 0.0f}, {250.0f, 330.0f}, {200, 200});
  star.AddComponent<Image>().SetSprite(SpriteId::Star);
  star.GetTransform().SetLocalRotation(glm::angleAxis(15.0f * DEG_TO_RAD, VEC3_FORWARD));

  const SpriteId icons[] = {SpriteId::Play,    SpriteId::Restart,  SpriteId::Next,
                            SpriteId::SoundOn, SpriteId::SoundOff, SpriteId::Music,
                            SpriteId::Check,   SpriteId::Close,    SpriteId::Pause,
                            SpriteId::Heart,   SpriteId::Coin};
  const int iconCount = static_cast<int>(std::size(icons));
  for (int i = 0; i < iconCount; ++i) {
    // Centres the row on the card: with 11 icons, i - 5 runs from -5 to 5 and x from -410 to 410.
    // The 74-wide discs at a step of 82 leave gaps of 8 and span 894 of the card's 960, so a
    // twelfth icon would overrun it at this step.
    const float x = (static_cast<float>(i) - (iconCount - 1) * 0.5f) * 82.0f;
    Object& dot = Element(scene, card, "IconBack", {0.5f, 1.0f}, {x, -70.0f}, {74, 74});
    Image& back = dot.AddComponent<Image>();
    back.SetSprite(SpriteId::Circle);
    // The first nine discs blend from pink (i = 0) to orange (i = 8); the heart and the coin, at 9
    // and 10, get white ones. The split goes by position, so reordering the icons means adjusting
    // it.
    back.SetColor(i < 9 ? Lerp(PINK, ORANGE, static_cast<float>(i) / 8.0f) : Color::White());
    Object& icon = Element(scene, dot, "Icon", Vec2(0.5f), {0.0f, 0.0f}, {50, 50});
    icon.AddComponent<Image>().SetSprite(icons[i]);
  }

  // Buttons: one that counts coins, a disabled one, and one inside a half-faded group.
  Button& play = CandyButton(scene, safe, "Play", {0.5f, 1.0f}, {0.0f, -470.0f}, {620.0f, 190.0f},
                             GREEN, "TAP FOR COINS");
  demo.play = play;
  // Shared so that copies of the handler count on one number. It starts at the value written in
  // the coin label above, and the increment comes before formatting, so the first tap shows 1251.
  auto count = std::make_shared<int>(1250);
  Ref<Label> coinsRef = coins;
  play.onClick.Subscribe(play, [count, coinsRef] {
    if (Label* label = coinsRef.Get()) label->SetText(fmt::format("{}<sprite index=0>", ++*count));
  });
  Button& locked = CandyButton(scene, safe, "Locked", {0.5f, 1.0f}, {-250.0f, -280.0f},
                               {420.0f, 150.0f}, ORANGE, "LOCKED");
  locked.SetInteractable(false);
  demo.locked = locked;
  Object& faded = Element(scene, safe, "Faded", {0.5f, 1.0f}, {250.0f, -280.0f}, {420.0f, 150.0f});
  // The group sits two levels above the button, which shows that its alpha reaches the whole
  // branch: the opaque pink face is drawn at 0.5.
  faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  Object& fadedInner = scene.CreateObject("Inner", &faded.GetTransform());
  UiRect(fadedInner).Stretch();
  CandyButton(scene, fadedInner, "HalfAlpha", Vec2(0.5f), {0.0f, 0.0f}, {420.0f, 150.0f}, PINK,
              "FADED");

  Label& readout = Text(scene, safe, "DragReadout", {0.5f, 1.0f}, {0.0f, -100.0f}, {1000.0f, 90.0f},
                        "Drag anywhere", 56.0f);
  demo.dragReadout = readout;
  Ref<Label> readoutRef = readout;
  // Shows the movement of the latest drag event, not a running total: a delta of (3.2, -7.6) reads
  // "+3, -8". The text stays as it is after the release.
  surface.onDrag.Subscribe(surface, [readoutRef](Vec2 delta) {
    if (Label* label = readoutRef.Get()) {
      label->SetText(
          fmt::format("drag <color=yellow>{:+.0f}, {:+.0f}</color> px", delta.x, delta.y));
    }
  });
  return demo;
}

}  // namespace platform
