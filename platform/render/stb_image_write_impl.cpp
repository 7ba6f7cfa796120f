/*
 * Encodes RGBA pixels as PNG through stb_image_write, compiled here with static functions and
 * without its file output.
 */
#include "platform/render/stb_image_write_impl.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

bool EncodePngRgba(int width, int height, const unsigned char* rgba, PngWriteFunction write,
                   void* context) {
  // Four bytes per pixel and rows without padding, so the stride is width * 4.
  return stbi_write_png_to_func(write, context, width, height, 4, rgba, width * 4) != 0;
}

}  // namespace platform
