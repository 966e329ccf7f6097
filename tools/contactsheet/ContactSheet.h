#pragma once

#include <memory>

namespace engine {
class Bitmap;
}

namespace tools {

// A grid of pictures shrunk to one cell size, row by row, on a dark background: one glance over
// many screenshots.
class ContactSheet {
 public:
  struct Layout {
    int columns = 5;
    int cellWidth = 216;
    int cellHeight = 384;
    int gap = 8;
  };

  ContactSheet(const Layout& layout, int cells);
  ~ContactSheet();
  ContactSheet(const ContactSheet&) = delete;
  ContactSheet& operator=(const ContactSheet&) = delete;

  // Averages `picture` down (or up) into cell `index`, counted row by row from the top left;
  // an index outside the sheet is ignored. Cells left without a picture stay background.
  void place(int index, const engine::Bitmap& picture);

  const engine::Bitmap& sheet() const { return *sheet_; }

  static constexpr unsigned char kBackground[4] = {24, 24, 28, 255};

 private:
  Layout layout_;
  int cells_;
  std::unique_ptr<engine::Bitmap> sheet_;
};

}  // namespace tools
