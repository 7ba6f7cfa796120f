/*
 * Registers the clip formats, the output names and the two audio components, so that content files
 * can name them and set a source's fields.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace platform {

void RegisterAudioTypes(Registry& registry) {
  RegisterAudioClipFormats(registry);
  registry.RegisterEnum<AudioOutput>(
      {{"Effects", AudioOutput::Effects}, {"Music", AudioOutput::Music}});
  // The fields are private, reached through the friend declaration in AudioSource. They bypass the
  // setters, so these ranges repeat the setters' limits and must change with them.
  registry.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::_clip)
      .Field("volume", &AudioSource::_volume, Range{.min = 0.0, .max = 1.0})
      .Field("pitch", &AudioSource::_pitch,
             Range{.min = AudioSource::MIN_PITCH, .max = AudioSource::MAX_PITCH})
      .Field("loop", &AudioSource::_loop)
      .Field("spatial", &AudioSource::_spatial)
      .Field("output", &AudioSource::_output)
      .Field("minDistance", &AudioSource::_minDistance, Range{.min = 0.01});
  registry.Register<AudioListener>("AudioListener");
}

}  // namespace platform
