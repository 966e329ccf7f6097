/*
 * Moves pictures between the bound framebuffer, a Bitmap and PNG files, as four bytes a pixel with
 * the top row first. A capture reads the pixels back from OpenGL, makes them opaque and turns the
 * rows over in place. Writing encodes the whole PNG in memory before the file is opened, so a
 * failed encoding leaves an existing file untouched.
 */
#include "engine/render/Screenshot.h"

#include QUORVEX_GL_HEADER
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <glm/common.hpp>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

std::unique_ptr<Bitmap> Screenshot::capture(glm::ivec2 size) {
  // A zero or negative side becomes 1, so the bitmap has at least one pixel.
  size = glm::max(size, glm::ivec2(1));
  auto bitmap = std::make_unique<Bitmap>(size.x, size.y);
  // With an alignment of 8, rows 3 pixels wide would be padded from 12 bytes to 16 and overrun the
  // bitmap. The setting stays in the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->pixels());
  // OpenGL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  std::vector<std::uint8_t> swap(row);
  std::uint8_t* pixels = bitmap->pixels();
  // Translucent drawing leaves the framebuffer's alpha below one; a screen shows none of it.
  for (std::size_t alpha = 3; alpha < row * static_cast<std::size_t>(size.y); alpha += 4) pixels[alpha] = 255;
  // Swaps rows from both ends inwards: of 5 rows, 0 changes with 4 and 1 with 3, and the middle
  // one stays.
  for (int y = 0; y < size.y / 2; ++y) {
    std::uint8_t* top = pixels + static_cast<std::size_t>(y) * row;
    std::uint8_t* bottom = pixels + static_cast<std::size_t>(size.y - 1 - y) * row;
    std::memcpy(swap.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, swap.data(), row);
  }
  bitmap->touch();
  return bitmap;
}

bool Screenshot::writePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error) {
  std::vector<unsigned char> png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and gets the vector
  // through context.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, bitmap.width(), bitmap.height(), 4, bitmap.pixels(),
                             bitmap.width() * 4) == 0) {
    error = "cannot write the picture " + file.string() + ": it cannot be encoded";
    return false;
  }
  // Written here rather than by the encoder, which does not check its file writes.
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out == nullptr) {
    error = "cannot write the picture " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  // Saved at once, since fclose may change errno.
  int reason = errno;
  // Closing flushes buffered bytes, so a full disk may show only here. An earlier write error
  // keeps its own reason.
  if (std::fclose(out) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (written) return true;
  error = "cannot write the picture " + file.string() + ": " + std::strerror(reason);
  return false;
}

std::unique_ptr<Bitmap> Screenshot::readPng(const std::filesystem::path& file, std::string& error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes the decoder return RGBA whatever the file holds; channels gets the file's
  // own count.
  stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    error = "cannot read the picture " + file.string() + ": " + stbi_failure_reason();
    return nullptr;
  }
  auto bitmap = std::make_unique<Bitmap>(width, height);
  std::memcpy(bitmap->pixels(), data, static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return bitmap;
}

}  // namespace engine
