/*
 * Builds one picture out of many, each box-averaged into a fixed cell. The constructor settles the
 * grid and paints the whole sheet in the background colour; place() then overwrites the pixels of
 * one cell and leaves the gaps alone. Cells are independent, so their order is free.
 */
#include "tools/contactsheet/ContactSheet.h"

#include <algorithm>
#include <array>

#include "engine/render/Bitmap.h"

namespace tools {

namespace {

// Rounds up so that a part-filled last row counts: 7 cells in 3 columns give 9 / 3 = 3.
int rowsFor(int cells, int columns) { return (cells + columns - 1) / columns; }

// The mean colour of the source pixels under the destination pixel (x, y) of a w × h target.
std::array<unsigned, 4> meanUnder(const engine::Bitmap& from, int x, int y, int w, int h) {
  const int x0 = x * from.width() / w;
  // Takes in at least one source column, so a stretched picture never gives an empty box: 2 pixels
  // over 6 have x0 = 0, 0, 0, 1, 1, 1.
  const int x1 = std::max(x0 + 1, (x + 1) * from.width() / w);
  const int y0 = y * from.height() / h;
  const int y1 = std::max(y0 + 1, (y + 1) * from.height() / h);
  std::array<unsigned, 4> sum{};
  for (int sy = y0; sy < y1; ++sy) {
    const unsigned char* row = from.pixels() + (std::size_t(sy) * from.width() + x0) * 4;
    for (int sx = x0; sx < x1; ++sx, row += 4)
      for (int c = 0; c < 4; ++c) sum[c] += row[c];
  }
  const unsigned count = unsigned((x1 - x0) * (y1 - y0));
  // Half the count rounds to nearest: 510 over 4 pixels is 512 / 4 = 128, not 127.
  for (unsigned& s : sum) s = (s + count / 2) / count;
  return sum;
}

}  // namespace

ContactSheet::ContactSheet(const Layout& layout, int cells) : layout_(layout), cells_(std::max(cells, 1)) {
  // cells_ is at least 1 here, so the bounds are valid and rowsFor() never divides by zero.
  layout_.columns = std::clamp(layout_.columns, 1, cells_);
  const int rows = rowsFor(cells_, layout_.columns);
  sheet_ = std::make_unique<engine::Bitmap>(layout_.columns * (layout_.cellWidth + layout_.gap) + layout_.gap,
                                            rows * (layout_.cellHeight + layout_.gap) + layout_.gap);
  unsigned char* p = sheet_->pixels();
  for (int i = 0; i < sheet_->width() * sheet_->height(); ++i, p += 4) std::copy_n(kBackground, 4, p);
}

ContactSheet::~ContactSheet() = default;

void ContactSheet::place(int index, const engine::Bitmap& picture) {
  if (index < 0 || index >= cells_ || picture.width() <= 0 || picture.height() <= 0) return;
  const int left = layout_.gap + (index % layout_.columns) * (layout_.cellWidth + layout_.gap);
  const int top = layout_.gap + (index / layout_.columns) * (layout_.cellHeight + layout_.gap);
  for (int y = 0; y < layout_.cellHeight; ++y) {
    unsigned char* row = sheet_->pixels() + (std::size_t(top + y) * sheet_->width() + left) * 4;
    for (int x = 0; x < layout_.cellWidth; ++x, row += 4) {
      const std::array<unsigned, 4> mean = meanUnder(picture, x, y, layout_.cellWidth, layout_.cellHeight);
      for (int c = 0; c < 3; ++c) row[c] = static_cast<unsigned char>(mean[c]);
      row[3] = 255;
    }
  }
  sheet_->touch();
}

}  // namespace tools
