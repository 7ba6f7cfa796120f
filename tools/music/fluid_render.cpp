/*
 * Turns a score into audio by flattening its parts into one time-ordered list of note events, then
 * alternating between rendering up to an event's frame and sending that event to the synth. Time
 * in the synth advances only as samples are written, so the order of the events and the frame
 * counter together decide where each note sounds. Left and right are rendered apart and
 * interleaved at the end.
 */
#include "tools/music/fluid_render.h"

#include <fluidsynth.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tools::sound {
namespace {

// One switch of a key, placed by its output frame; a note gives two of these.
struct NoteEvent {
  std::size_t frame = 0;
  int channel = 0;
  int key = 0;
  int velocity = 0;  // 0: note off
};

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

}  // namespace

std::optional<std::vector<float>> RenderScore(const Score& score,
                                              const std::filesystem::path& soundFont,
                                              int sampleRate, std::string& error) {
  // Declared before the synth so that it is destroyed after it: the synth uses these settings for
  // as long as it lives.
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", sampleRate);
  // Headroom for many voices at once; the result is normalised afterwards anyway.
  fluid_settings_setnum(settings.get(), "synth.gain", 0.3);
  // Chorus smears the small soundfont's samples; a little reverb keeps it soft.
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
    error = fmt::format("{}: cannot be loaded as a soundfont", soundFont.string());
    return std::nullopt;
  }
  fluid_synth_set_reverb_group_roomsize(synth.get(), -1, 0.5);
  fluid_synth_set_reverb_group_damp(synth.get(), -1, 0.4);
  fluid_synth_set_reverb_group_width(synth.get(), -1, 0.8);
  fluid_synth_set_reverb_group_level(synth.get(), -1, 0.6);

  std::vector<NoteEvent> events;
  // At half a second a beat and 44100 Hz this is 22050, so a note at beat 1.5 starts at frame
  // 33075.
  const double framesPerBeat = score.BeatSeconds() * sampleRate;
  for (const ScorePart& part : score.parts) {
    // Channel 9, counted from 0, is General MIDI's drum channel, so it keeps its drum kit and
    // takes no program.
    if (part.channel != 9) fluid_synth_program_change(synth.get(), part.channel, part.program);
    // Controllers 7, 10, 91 and 93 are volume, pan, reverb send and chorus send.
    fluid_synth_cc(synth.get(), part.channel, 7, part.volume);
    fluid_synth_cc(synth.get(), part.channel, 10, part.pan);
    fluid_synth_cc(synth.get(), part.channel, 91, part.reverb);
    fluid_synth_cc(synth.get(), part.channel, 93, 0);
    for (const ScoreNote& note : part.notes) {
      const auto on = static_cast<std::size_t>(std::llround(note.beat * framesPerBeat));
      const auto off =
          static_cast<std::size_t>(std::llround((note.beat + note.lengthBeats) * framesPerBeat));
      events.push_back({on, part.channel, note.key, note.velocity});
      // At least one frame long: a note whose start and end both round to frame 100 ends at 101,
      // so its end can't sort ahead of its own start.
      events.push_back({std::max(off, on + 1), part.channel, note.key, 0});
    }
  }
  // At one frame a note ends before the next one of the same key starts.
  std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
    if (a.frame != b.frame) return a.frame < b.frame;
    return (a.velocity == 0) > (b.velocity == 0);
  });

  const auto loopFrames = static_cast<std::size_t>(std::llround(score.LoopSeconds() * sampleRate));
  const auto totalFrames =
      loopFrames + static_cast<std::size_t>(std::llround(score.tailSeconds * sampleRate));
  std::vector<float> left(totalFrames);
  std::vector<float> right(totalFrames);
  std::size_t done = 0;
  // Renders from where the last call stopped up to `frame`, in blocks of at most 4096; does
  // nothing if that frame is already reached, as for events that share a frame.
  auto renderTo = [&](std::size_t frame) {
    while (done < frame) {
      const int block = static_cast<int>(std::min<std::size_t>(frame - done, 4096));
      fluid_synth_write_float(synth.get(), block, left.data() + done, 0, 1, right.data() + done, 0,
                              1);
      done += static_cast<std::size_t>(block);
    }
  };
  for (const NoteEvent& event : events) {
    // Clamped so that an event past the end can't write beyond the buffers.
    renderTo(std::min(event.frame, totalFrames));
    if (event.velocity > 0) {
      fluid_synth_noteon(synth.get(), event.channel, event.key, event.velocity);
    } else {
      fluid_synth_noteoff(synth.get(), event.channel, event.key);
    }
  }
  renderTo(totalFrames);

  std::vector<float> stereo(totalFrames * 2);
  for (std::size_t i = 0; i < totalFrames; ++i) {
    stereo[2 * i] = left[i];
    stereo[2 * i + 1] = right[i];
  }
  return stereo;
}

}  // namespace tools::sound
