/*
 * Checks the sheet's size, where pictures land and how they are resampled, by reading single
 * pixels back. blocks() makes pictures of flat colours whose averages can be worked out by hand,
 * and at() fetches a sheet pixel without its alpha to compare with the expected colour or kBack.
 * Cells and gaps are tiny, so that their edges fall on coordinates easy to name.
 */
#include "tools/contactsheet/ContactSheet.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>

#include "engine/render/Bitmap.h"

namespace {

using Rgb = std::array<int, 3>;

// A picture of `columns` × `rows` blocks, each `block` pixels square, coloured from `colours`
// row by row.
std::unique_ptr<engine::Bitmap> blocks(int columns, int rows, int block, std::initializer_list<Rgb> colours) {
  auto picture = std::make_unique<engine::Bitmap>(columns * block, rows * block);
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x) {
      // An initializer_list has no subscript, hence begin(); it must hold columns × rows colours.
      // With 2 columns of 8-pixel blocks, pixel (9, 3) takes entry 0 * 2 + 1 = 1.
      const Rgb& c = colours.begin()[(y / block) * columns + x / block];
      unsigned char* p = picture->pixels() + (std::size_t(y) * picture->width() + x) * 4;
      for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(c[k]);
      p[3] = 255;
    }
  return picture;
}

Rgb at(const engine::Bitmap& sheet, int x, int y) {
  const unsigned char* p = sheet.pixels() + (std::size_t(y) * sheet.width() + x) * 4;
  return {p[0], p[1], p[2]};
}

constexpr Rgb kBack{tools::ContactSheet::kBackground[0], tools::ContactSheet::kBackground[1],
                    tools::ContactSheet::kBackground[2]};

// Seven cells in three columns need three rows. A cell takes its own size plus one gap, and one
// more gap closes the far edge: 38 × 68 pixels in all.
TEST(ContactSheet, SheetHoldsWholeRowsOfCellsWithGapsAround) {
  const tools::ContactSheet sheet({.columns = 3, .cellWidth = 10, .cellHeight = 20, .gap = 2}, 7);
  EXPECT_EQ(sheet.sheet().width(), 3 * 12 + 2);
  EXPECT_EQ(sheet.sheet().height(), 3 * 22 + 2);
  EXPECT_EQ(at(sheet.sheet(), 0, 0), kBack);
}

TEST(ContactSheet, PicturesLandInTheirCellsRowByRowAndShrinkByAveraging) {
  const Rgb red{200, 0, 0}, blue{0, 0, 200}, white{255, 255, 255}, black{0, 0, 0};
  // Four quadrants, 8 × 8 pixels each, shrunk to a 4 × 4 cell: 2 × 2 per quadrant.
  const auto quarters = blocks(2, 2, 8, {red, blue, white, black});
  // A fine checkerboard of single pixels, which averages to mid grey.
  const auto checks = blocks(8, 8, 1, {white, black, white, black, white, black, white, black,
                                       black, white, black, white, black, white, black, white,
                                       white, black, white, black, white, black, white, black,
                                       black, white, black, white, black, white, black, white,
                                       white, black, white, black, white, black, white, black,
                                       black, white, black, white, black, white, black, white,
                                       white, black, white, black, white, black, white, black,
                                       black, white, black, white, black, white, black, white});
  // Cells start at 1 and 6 in both directions, so cell 0 covers 1 to 4, cell 3 covers 6 to 9, and
  // 0, 5 and 10 are gaps.
  tools::ContactSheet sheet({.columns = 2, .cellWidth = 4, .cellHeight = 4, .gap = 1}, 4);
  sheet.place(0, *quarters);
  sheet.place(3, *checks);
  sheet.place(4, *quarters);   // beyond the sheet
  sheet.place(-1, *quarters);  // before it

  struct Case {
    int x, y;
    Rgb colour;
    const char* what;
  };
  // A 2 × 2 box of the checks holds two white and two black pixels: (510 + 2) / 4 = 128.
  const Rgb grey{128, 128, 128};
  for (const Case& c : {Case{1, 1, red, "cell 0, top left"}, Case{4, 1, blue, "cell 0, top right"},
                        Case{1, 4, white, "cell 0, bottom left"}, Case{4, 4, black, "cell 0, bottom right"},
                        Case{0, 0, kBack, "gap above cell 0"}, Case{5, 2, kBack, "gap right of cell 0"},
                        Case{6, 1, kBack, "cell 1 left empty"}, Case{1, 6, kBack, "cell 2 left empty"},
                        Case{6, 6, grey, "cell 3, checks averaged"}, Case{9, 9, grey, "cell 3, far corner"},
                        Case{10, 10, kBack, "outer gap"}})
    EXPECT_EQ(at(sheet.sheet(), c.x, c.y), c.colour) << c.what;
}

// Each cell column samples one source pixel, x * 2 / 6, so columns 0 to 2 are green and 3 to 5
// yellow, with no blend between them.
TEST(ContactSheet, ASmallPictureIsStretchedOverItsCell) {
  const Rgb green{0, 180, 0}, yellow{230, 220, 0};
  const auto halves = blocks(2, 1, 1, {green, yellow});
  tools::ContactSheet sheet({.columns = 1, .cellWidth = 6, .cellHeight = 3, .gap = 0}, 1);
  sheet.place(0, *halves);
  EXPECT_EQ(at(sheet.sheet(), 0, 0), green);
  EXPECT_EQ(at(sheet.sheet(), 2, 2), green);
  EXPECT_EQ(at(sheet.sheet(), 3, 0), yellow);
  EXPECT_EQ(at(sheet.sheet(), 5, 2), yellow);
}

}  // namespace
