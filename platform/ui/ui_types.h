#pragma once

namespace platform {

class Registry;

// Makes the screen elements nameable in content files: RectTransform, Image, Button, CanvasGroup,
// Label, WorldLabel and DragSurface, with the choices they take (Image.Type, TextAlign,
// TextVerticalAlign, and the sprites by name). Values are written through the elements' setters, so
// a loaded screen is in the state the same values set in code would give it.
void RegisterUiTypes(Registry& registry);

}  // namespace platform
