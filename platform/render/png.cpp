/*
 * Encodes the whole image in memory, writes the bytes to a temporary file and renames that into
 * place, so the destination is touched only by the last step.
 */
#include "platform/render/png.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/render/stb_image_write_impl.h"

namespace platform {

namespace {
// The encoder's output callback: `context` is the vector that gathers the bytes, in the order the
// calls arrive.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool WritePng(const std::string& path, const ImageData& image, std::string& error) {
  // Widened before multiplying, so a large image does not overflow int. A negative side becomes a
  // huge number here, but the sign test below rejects it.
  const std::size_t expected =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
    error = path + ": image is " + std::to_string(image.width) + "x" +
            std::to_string(image.height) + " with " + std::to_string(image.rgba.size()) +
            " bytes; expected a positive size and width*height*4 bytes";
    return false;
  }
  std::vector<unsigned char> encoded;
  if (!EncodePngRgba(image.width, image.height, image.rgba.data(), &AppendBytes, &encoded)) {
    error = path + ": PNG encoding failed";
    return false;
  }
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = path + ": cannot open for writing";
      return false;
    }
    out.write(reinterpret_cast<const char*>(encoded.data()),
              static_cast<std::streamsize>(encoded.size()));
    // Buffered bytes can fail as late as here, so flush before testing the stream.
    out.flush();
    if (!out) {
      error = path + ": write failed (disk full?)";
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  // The stream's scope has ended: the file is closed before the rename, which some platforms
  // refuse on an open file.
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    error = path + ": cannot replace the file: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace platform
