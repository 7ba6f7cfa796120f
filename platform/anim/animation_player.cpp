/*
 * Drives one clip at a time from the game clock. Play and CrossFade bind the clip and record start
 * times, and OnFrame then calls Advance, which derives the clip time and the weight afresh from
 * those times instead of adding up frame steps.
 */
#include "platform/anim/animation_player.h"

#include <algorithm>

#include "platform/anim/anim_clip_asset.h"
#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace platform {

BoundClip& AnimationPlayer::Bind(const std::shared_ptr<const AnimClip>& clip) {
  for (std::size_t i = 0; i < _bound.size(); ++i) {
    if (_bound[i].clip == clip) {
      _current = static_cast<int>(i);
      return _bound[i];
    }
  }
  // May move the stored bindings, so a reference from an earlier Bind must not be kept across this
  // one.
  _bound.push_back(BindClip(clip, Owner()));
  _current = static_cast<int>(_bound.size()) - 1;
  return _bound.back();
}

void AnimationPlayer::Play(const std::shared_ptr<const AnimClip>& clip) {
  if (!clip) {
    Stop();
    return;
  }
  const BoundClip& bound = Bind(clip);
  _startTime = GetScene().GetClock().TimeAsDouble();
  _fadeRate = 0.0f;
  _weight = 1.0f;
  _playing = true;
  ApplyPose(bound, 0.0f);
}

void AnimationPlayer::Play(const AnimClipAsset& clip) { Play(clip.Shared()); }

void AnimationPlayer::CrossFade(const std::shared_ptr<const AnimClip>& clip, float fadeSeconds) {
  if (!clip) {
    Stop();
    return;
  }
  // Written as a negation so that NaN is treated like 0, which would otherwise be divided by
  // below.
  if (!(fadeSeconds > 0.0f)) {
    Play(clip);
    return;
  }
  const double now = GetScene().GetClock().TimeAsDouble();
  const bool sameClip = _playing && CurrentClip() == clip.get();
  if (sameClip) {
    // Already on its way in: carry on from the weight it has, at the new rate.
    Advance();
    _fadeStartWeight = _weight;
  } else {
    const BoundClip& bound = Bind(clip);
    // Taken in the channel order of the new clip, which is how ApplyBlendedPose pairs it up.
    CapturePose(bound, _fadeFrom);
    _startTime = now;
    _fadeStartWeight = 0.0f;
    _weight = 0.0f;
  }
  _fadeStartTime = now;
  _fadeRate = 1.0f / fadeSeconds;
  _playing = true;
  if (_weight >= 1.0f) _fadeRate = 0.0f;
}

void AnimationPlayer::CrossFade(const AnimClipAsset& clip, float fadeSeconds) {
  CrossFade(clip.Shared(), fadeSeconds);
}

void AnimationPlayer::Stop() {
  _playing = false;
  _current = -1;
  _fadeRate = 0.0f;
  _weight = 1.0f;
}

const AnimClip* AnimationPlayer::CurrentClip() const {
  return _current >= 0 ? _bound[_current].clip.get() : nullptr;
}

void AnimationPlayer::Advance() {
  if (!_playing || _current < 0) return;
  const BoundClip& bound = _bound[_current];
  const double now = GetScene().GetClock().TimeAsDouble();
  const double elapsed = std::max(0.0, now - _startTime);
  const float clipTime = ClipTime(*bound.clip, elapsed);
  if (_fadeRate > 0.0f) {
    const auto faded = static_cast<float>(std::max(0.0, now - _fadeStartTime)) * _fadeRate;
    _weight = std::min(1.0f, _fadeStartWeight + faded);
    ApplyBlendedPose(bound, clipTime, _fadeFrom, _weight);
    if (_weight >= 1.0f) _fadeRate = 0.0f;
  } else {
    ApplyPose(bound, clipTime);
  }
  // A short clip stays playing until its fade is done: a 0.2 second clip under a 1 second fade
  // holds its end while the weight climbs.
  if (ClipEnded(*bound.clip, elapsed) && _fadeRate == 0.0f) _playing = false;
}

void AnimationPlayer::OnFrame() { Advance(); }

}  // namespace platform
