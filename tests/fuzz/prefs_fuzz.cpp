// The prefs file: whatever is on disk, opening it never loses it (a file that is not kept as
// written is kept aside byte for byte), and what the store then saves reads back the same.

#include <nlohmann/json.hpp>

#include "platform/data/json_depth.h"
#include "platform/prefs/prefs_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The keys the file may hold, so that both stores can be asked about each.
std::vector<std::string> KeysOf(std::string_view text) {
  std::vector<std::string> keys;
  if (platform::FindTooDeepNesting(text)) return keys;
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return keys;
  const auto values = document.find("values");
  if (values == document.end() || !values->is_object()) return keys;
  for (const auto& [key, value] : values->items()) keys.push_back(key);
  return keys;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLogs();
  static const fuzz::ScratchFolder folder;
  folder.Clear();
  const std::string_view text = fuzz::AsText(data, size);
  folder.Write(std::string(platform::PrefsStore::FILE_NAME), text);

  platform::PrefsStore first = platform::PrefsStore::Open(folder.Root());
  if (first.KeptAside())
    FUZZ_CHECK(ReadAll(*first.KeptAside()) == text, "the file kept aside differs");

  std::vector<std::string> keys = KeysOf(text);
  keys.push_back("fuzz.saved");
  first.SetInt("fuzz.saved", 1);
  FUZZ_CHECK(first.Save(), "a writable folder could not be saved to");

  const platform::PrefsStore second = platform::PrefsStore::Open(folder.Root());
  FUZZ_CHECK(!second.KeptAside(), "a saved file did not read back as written");
  for (const std::string& key : keys) {
    FUZZ_CHECK(first.HasKey(key) == second.HasKey(key), key);
    FUZZ_CHECK(first.GetInt(key, -7) == second.GetInt(key, -7), key);
  }
  return 0;
}
