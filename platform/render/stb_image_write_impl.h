#pragma once

namespace platform {

// Our one compiled copy of stb_image_write, behind a function of our own so that no stb symbol
// or macro reaches other files. `write` is called with `context` and each chunk of the file.
using PngWriteFunction = void (*)(void* context, void* data, int size);
bool EncodePngRgba(int width, int height, const unsigned char* rgba, PngWriteFunction write,
                   void* context);

}  // namespace platform
