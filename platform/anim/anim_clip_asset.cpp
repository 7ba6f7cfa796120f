/*
 * Decodes an animation clip document into an immutable AnimClip, checking it on the way. LoadClip
 * validates the header and the clip's length first, then hands the curves to ReadCurve, which
 * hands the key list to ReadKeys. The readers share one JSON pointer string: a step appends its
 * part, and the string is cut back afterwards, so an error names the exact spot. Bad keys and
 * curves are reported and the reading goes on, so one load can list several problems, but a clip
 * with any of them is not returned.
 */
#include "platform/anim/anim_clip_asset.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/data/asset_store.h"
#include "platform/data/registry.h"

namespace platform {

namespace {

// A finite number that fits a float.
bool ReadFinite(const Json& value, const std::string& pointer, DecodeContext& ctx, float& out) {
  // Tests the number both as read and as narrowed, because a value such as 1e39 is finite as a
  // double but beyond the range of a float. out is written only on success.
  double number = 0.0;
  if (!reflect::ReadNumber(value, pointer, ctx, number)) return false;
  const auto narrowed = static_cast<float>(number);
  if (!std::isfinite(number) || !std::isfinite(narrowed)) {
    ctx.Error(pointer, "expected a finite number");
    return false;
  }
  out = narrowed;
  return true;
}

bool ReadProperty(const Json& value, const std::string& pointer, DecodeContext& ctx,
                  AnimProperty& out) {
  std::string name;
  if (!reflect::ReadString(value, pointer, ctx, name)) return false;
  // A new property needs an entry in this list and a case in AnimPropertyName before content can
  // use it.
  for (const auto property :
       {AnimProperty::LocalPosition, AnimProperty::LocalRotation, AnimProperty::LocalScale}) {
    if (name == AnimPropertyName(property)) {
      out = property;
      return true;
    }
  }
  ctx.Error(pointer, "unknown property \"" + name +
                         "\" (expected localPosition, localRotation or localScale)");
  return false;
}

// Reads the keys of one curve; false when any is wrong (each problem reported).
bool ReadKeys(const Json& keys, std::string& pointer, DecodeContext& ctx, float length,
              std::vector<AnimKey>& out) {
  std::size_t count = 0;
  if (!reflect::ReadArray(keys, pointer, ctx, count)) return false;
  if (count == 0 || count > AnimClipAsset::MAX_KEYS) {
    ctx.Error(pointer,
              fmt::format("expected 1 to {} keys, got {}", AnimClipAsset::MAX_KEYS, count));
    return false;
  }
  out.reserve(count);
  bool ok = true;
  // The length of the path to the list; cutting back to it at the end of each round drops the
  // index, so the path does not grow from key to key.
  const std::size_t length0 = pointer.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Json& item = reflect::ArrayItem(keys, i);
    AppendPointerIndex(pointer, i);
    AnimKey key;
    bool keyOk = item.is_object();
    if (!keyOk) {
      ctx.Error(pointer,
                std::string("expected a key {\"time\", \"value\"}, got ") + JsonKindName(item));
    } else {
      keyOk = reflect::CheckKeys(item, pointer, ctx, {"time", "value"}, "a key");
      const std::size_t keyPointer = pointer.size();
      for (const char* required : {"time", "value"}) {
        if (!item.contains(required)) {
          ctx.Error(pointer, fmt::format("a key needs \"{}\"", required));
          keyOk = false;
        }
      }
      // at() throws on a missing member, so the values are read only once both are known to be
      // there.
      if (keyOk) {
        AppendPointerKey(pointer, "time");
        if (!ReadFinite(item.at("time"), pointer, ctx, key.time)) {
          keyOk = false;
        } else if (key.time < 0.0f || key.time > length) {
          ctx.Error(pointer,
                    fmt::format("key time {} is outside the clip (0 to {})", key.time, length));
          keyOk = false;
        } else if (!out.empty() && key.time <= out.back().time) {
          // The comparison is with the last accepted key, since a rejected one is not stored.
          // Equal times are refused too: after 0.5, a second 0.5 fails.
          ctx.Error(pointer, fmt::format("key times must increase: {} is not after {}", key.time,
                                         out.back().time));
          keyOk = false;
        }
        // Reached after a bad time as well, so a wrong value in the same key is reported in the
        // same load.
        pointer.resize(keyPointer);
        AppendPointerKey(pointer, "value");
        // ReadFloats rejects what is not a number; the values must also be finite.
        if (!reflect::ReadFloats(item.at("value"), pointer, ctx, &key.value[0], 3)) {
          keyOk = false;
        } else if (!std::isfinite(key.value.x) || !std::isfinite(key.value.y) ||
                   !std::isfinite(key.value.z)) {
          ctx.Error(pointer, "expected finite numbers");
          keyOk = false;
        }
      }
    }
    if (keyOk) out.push_back(key);
    ok = ok && keyOk;
    pointer.resize(length0);
  }
  return ok;
}

bool ReadCurve(const Json& item, std::string& pointer, DecodeContext& ctx, float length,
               AnimCurve& out) {
  if (!item.is_object()) {
    ctx.Error(pointer, std::string("expected a curve {\"target\", \"property\", \"keys\"}, got ") +
                           JsonKindName(item));
    return false;
  }
  bool ok = reflect::CheckKeys(item, pointer, ctx, {"target", "property", "keys"}, "a curve");
  const std::size_t length0 = pointer.size();
  if (const auto found = item.find("target"); found != item.end()) {
    AppendPointerKey(pointer, "target");
    // The read stands before && so that it runs even when ok is already false.
    ok = reflect::ReadString(*found, pointer, ctx, out.target) && ok;
    pointer.resize(length0);
  }
  for (const char* required : {"property", "keys"}) {
    if (!item.contains(required)) {
      ctx.Error(pointer, fmt::format("a curve needs \"{}\"", required));
      ok = false;
    }
  }
  // Both members exist past this point, which the at() calls below rely on.
  if (!ok) return false;
  AppendPointerKey(pointer, "property");
  ok = ReadProperty(item.at("property"), pointer, ctx, out.property);
  pointer.resize(length0);
  AppendPointerKey(pointer, "keys");
  ok = ReadKeys(item.at("keys"), pointer, ctx, length, out.keys) && ok;
  pointer.resize(length0);
  return ok;
}

std::unique_ptr<Asset> LoadClip(AssetLoadContext& load) {
  if (!AssetStore::CheckHeader(load.doc, AnimClipAsset::FORMAT, AnimClipAsset::VERSION,
                               load.errors)) {
    return nullptr;
  }
  DecodeContext ctx(load.doc, load.errors, load.store.GetRegistry(), &load.store);
  const Json& root = load.doc.Root();
  bool ok = reflect::CheckKeys(root, "", ctx, {"format", "version", "length", "loop", "curves"},
                               "an animation clip");

  auto clip = std::make_shared<AnimClip>();
  clip->name = load.name;
  // The length is settled before the curves because ReadKeys checks key times against it; without
  // a usable one, loading stops here.
  if (const auto found = root.find("length"); found == root.end()) {
    ctx.Error("", "an animation clip needs \"length\" (seconds)");
    return nullptr;
  } else if (!ReadFinite(*found, "/length", ctx, clip->length)) {
    return nullptr;
  } else if (clip->length < 0.0f || clip->length > AnimClipAsset::MAX_LENGTH) {
    ctx.Error("/length", fmt::format("expected 0 to {} seconds, got {}", AnimClipAsset::MAX_LENGTH,
                                     clip->length));
    return nullptr;
  }
  if (const auto found = root.find("loop"); found != root.end()) {
    ok = reflect::ReadBool(*found, "/loop", ctx, clip->loop) && ok;
    // ClipTime wraps by the length, so a loop of 0 seconds has nothing to wrap by.
    if (clip->loop && clip->length <= 0.0f) {
      ctx.Error("/loop", "a looping clip needs a length above 0");
      ok = false;
    }
  }

  const auto curves = root.find("curves");
  if (curves == root.end()) {
    ctx.Error("", "an animation clip needs \"curves\"");
    return nullptr;
  }
  std::size_t count = 0;
  if (!reflect::ReadArray(*curves, "/curves", ctx, count)) return nullptr;
  if (count == 0 || count > AnimClipAsset::MAX_CURVES) {
    ctx.Error("/curves",
              fmt::format("expected 1 to {} curves, got {}", AnimClipAsset::MAX_CURVES, count));
    return nullptr;
  }
  // Sized up front so that a curve's slot matches its index in the document, even after a rejected
  // curve; the duplicate message relies on that for its number.
  clip->curves.resize(count);
  std::string pointer = "/curves";
  for (std::size_t i = 0; i < count; ++i) {
    AppendPointerIndex(pointer, i);
    AnimCurve& curve = clip->curves[i];
    if (ReadCurve(reflect::ArrayItem(*curves, i), pointer, ctx, clip->length, curve)) {
      // Two curves on one value would fight each frame; the second is a mistake.
      for (std::size_t j = 0; j < i; ++j) {
        const AnimCurve& earlier = clip->curves[j];
        if (earlier.target == curve.target && earlier.property == curve.property) {
          ctx.Error(pointer, fmt::format("curve {} already animates {} of \"{}\"", j,
                                         AnimPropertyName(curve.property), curve.target));
          ok = false;
          break;
        }
      }
    } else {
      ok = false;
    }
    pointer.resize(std::string_view("/curves").size());
  }
  if (!ok) return nullptr;
  // From here on the clip is held as const, so the pointers to its curves that BindClip stores
  // stay valid as long as the clip lives.
  return std::make_unique<AnimClipAsset>(std::move(clip));
}

}  // namespace

// Registers the loader under the same FORMAT that LoadClip checks in the header.
void RegisterAnimClipFormat(Registry& registry) {
  registry.RegisterAssetFormat(std::string(AnimClipAsset::FORMAT), LoadClip);
}

}  // namespace platform
