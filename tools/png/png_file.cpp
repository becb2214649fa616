// The PNG writer over libpng's simplified write API: one call per file, libpng's default
// zlib compression; libpng itself removes a partly written file.
#include "png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

// The channel count must match the format, since it alone sets the row stride: a 90-pixel RGBA row
// steps 360 bytes.
bool Write(const char* path, const void* bytes, int32_t width, int32_t height, uint32_t format,
           int32_t channels) {
  if (path == nullptr || bytes == nullptr || width <= 0 || height <= 0) return false;
  png_image image;
  // libpng requires the opaque pointer to be null before the write, and clearing the struct
  // ensures that.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  const bool ok = png_image_write_to_file(&image, path, 0, bytes, width * channels, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

bool WritePngRgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
  return Write(path, rgba, width, height, PNG_FORMAT_RGBA, 4);
}

bool WritePngRgb(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
  // Checked here as well as in Write, because the repacking loop reads the pixels first.
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    // The casts keep the low byte, so 0x00336699 becomes 0x33, 0x66, 0x99 whatever the machine's
    // byte order, and the top byte is dropped.
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return Write(path, rgb.data(), width, height, PNG_FORMAT_RGB, 3);
}
