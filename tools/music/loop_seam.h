#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tools::sound {

// Makes a seamless loop from a rendering of one pass of the loop followed by its release tail
// (the notes and reverb still sounding after the last bar): the tail is added onto the start,
// where it sounds when the loop plays again, and the result is exactly `loopFrames` long.
// A tail longer than the loop wraps round again. Samples are interleaved by `channels`.
std::vector<float> FoldLoopTail(std::span<const float> rendered, std::size_t loopFrames,
                                int channels);

}  // namespace tools::sound
