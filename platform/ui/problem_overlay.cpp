/*
 * Shows a list of problems in a box that lives in the scene as an ordinary object with one label
 * child. No pointer to it is kept: each call looks it up by name among the scene's roots, and the
 * first call with lines builds it. The label's text is the only store of the lines, so reading
 * them back means splitting that text again.
 */
#include "platform/ui/problem_overlay.h"

#include <algorithm>
#include <limits>

#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

// The name is the only link to the box, so another root object with this name would be taken for
// it.
constexpr const char* OVERLAY_NAME = "ProblemOverlay";
constexpr float FONT_SIZE = 22.0f;
constexpr float LINE_HEIGHT = FONT_SIZE * 1.25f;
constexpr float MARGIN = 12.0f;
// Enough to say what is wrong; the log has every line.
constexpr std::size_t LINES_SHOWN = 8;
constexpr Color BACKDROP{0.08f, 0.02f, 0.04f, 0.82f};
constexpr Color INK{1.0f, 0.86f, 0.80f, 1.0f};

Object* FindOverlay(const Scene& scene) {
  for (Transform* root : scene.RootTransforms()) {
    if (root->Owner().Name() == OVERLAY_NAME) return &root->Owner();
  }
  return nullptr;
}

Object& MakeOverlay(Scene& scene) {
  Object& root = scene.CreateObject(OVERLAY_NAME);
  RectTransform& rect = UiRect(root);
  // Canvas y runs down: the top edge.
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  rect.SetPivot({0.5f, 0.0f});
  rect.SetFitsSafeArea(true);
  // Over every screen the game has.
  rect.SetSortOrder(std::numeric_limits<int>::max());
  Image& backdrop = root.AddComponent<Image>();
  backdrop.SetColor(BACKDROP);
  backdrop.SetRaycastTarget(false);

  Object& text = scene.CreateObject("Lines", &root.GetTransform());
  RectTransform& textRect = UiRect(text);
  textRect.Stretch();
  // On a stretched rectangle the size delta is added to the parent's size, so this takes 24 units
  // off both width and height.
  textRect.SetSizeDelta({-2.0f * MARGIN, -2.0f * MARGIN});
  Label& label = text.AddComponent<Label>();
  label.SetFontSize(FONT_SIZE);
  label.SetAlign(TextAlign::Left);
  label.SetVerticalAlign(TextVerticalAlign::Top);
  label.SetColor(INK);
  label.SetWrap(true);
  label.SetRaycastTarget(false);
  return root;
}

}  // namespace

void ShowProblems(Scene& scene, const std::vector<std::string>& lines) {
  Object* overlay = FindOverlay(scene);
  if (lines.empty()) {
    // Hidden, not destroyed, so the next problem reuses the same objects.
    if (overlay) overlay->SetActive(false);
    return;
  }
  if (!overlay) overlay = &MakeOverlay(scene);
  overlay->SetActive(true);
  const std::size_t shown = std::min(lines.size(), LINES_SHOWN);
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) text += (i ? "\n" : "") + lines[i];
  // With 11 problems, eight are listed, followed by "... and 3 more".
  if (lines.size() > shown) text += "\n... and " + std::to_string(lines.size() - shown) + " more";
  // Each problem may wrap onto a second line.
  const float height = 2.0f * MARGIN + LINE_HEIGHT * (static_cast<float>(2 * shown) + 0.5f);
  // The anchors span the width, so an x delta of 0 means full width, while the y delta is the
  // height itself. Three problems give 24 + 27.5 × 6.5 = 202.75 units.
  UiRect(*overlay).SetSizeDelta({0.0f, height});
  UiRect(*overlay).SetAnchoredPosition({0.0f, 0.0f});
  for (Transform* child : overlay->GetTransform().Children()) {
    if (Label* label = child->Owner().GetComponent<Label>()) label->SetText(text);
  }
}

// Returns the text as shown: the closing "more" line counts as a line, and a problem that contains
// a line break comes back as several.
std::vector<std::string> ShownProblems(const Scene& scene) {
  const Object* overlay = FindOverlay(scene);
  if (!overlay || !overlay->ActiveSelf()) return {};
  std::vector<std::string> lines;
  for (const Transform* child : overlay->GetTransform().Children()) {
    const Label* label = child->Owner().GetComponent<Label>();
    if (!label) continue;
    std::string rest = label->Text();
    // Each turn cuts off the first line; when no break is left, the remainder is taken whole and
    // `rest` is emptied, which ends the loop.
    for (std::size_t at = rest.find('\n'); !rest.empty(); at = rest.find('\n')) {
      lines.push_back(rest.substr(0, at));
      rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    }
  }
  return lines;
}

}  // namespace platform
