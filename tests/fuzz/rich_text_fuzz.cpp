// The rich-text parser of labels: whatever the text, it gives characters that are real code
// points, sprites in range, and never more items than the text has bytes.

#include "platform/ui/rich_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks how many sprites the label's atlas has.
  const int spriteCount = data[0] % 8;
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  const platform::Color base{0.1f, 0.2f, 0.3f, 1.0f};
  std::vector<platform::RichTextItem> items = {{}};
  platform::ParseRichText(text, base, spriteCount, items);
  FUZZ_CHECK(items.size() <= text.size(), "more items than bytes");
  for (const platform::RichTextItem& item : items) {
    switch (item.kind) {
      case platform::RichTextItem::Kind::Character:
        FUZZ_CHECK(
            item.codepoint <= 0x10FFFF && !(item.codepoint >= 0xD800 && item.codepoint <= 0xDFFF),
            std::to_string(item.codepoint));
        break;
      case platform::RichTextItem::Kind::Sprite:
        FUZZ_CHECK(item.sprite >= 0 && item.sprite < spriteCount, std::to_string(item.sprite));
        break;
      case platform::RichTextItem::Kind::LineBreak:
        break;
    }
  }
  // Parsing again into the same list gives the same items.
  std::vector<platform::RichTextItem> again = items;
  platform::ParseRichText(text, base, spriteCount, again);
  FUZZ_CHECK(again == items, "a second parse differs");
  return 0;
}
