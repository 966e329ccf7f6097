// Lays screenshots out on one contact sheet:
//   contactsheet OUT.png COLUMNS CELL_WIDTH IN.png...
// Cells keep the first picture's proportions; a picture that cannot be read leaves its cell dark
// and is reported, and the sheet is still written (exit status 1 then).
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Screenshot.h"
#include "tools/contactsheet/ContactSheet.h"

namespace {

bool readCount(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  tools::ContactSheet::Layout layout;
  if (argc < 5 || !readCount(argv[2], layout.columns) || !readCount(argv[3], layout.cellWidth)) {
    std::cerr << "usage: contactsheet OUT.png COLUMNS CELL_WIDTH IN.png...\n";
    return 2;
  }
  std::vector<std::unique_ptr<engine::Bitmap>> pictures;
  bool allRead = true;
  for (int i = 4; i < argc; ++i) {
    std::string error;
    pictures.push_back(engine::Screenshot::readPng(argv[i], error));
    if (!pictures.back()) {
      std::cerr << "contactsheet: " << argv[i] << ": " << error << "\n";
      allRead = false;
    }
  }
  for (const auto& picture : pictures) {
    if (!picture) continue;
    layout.cellHeight = layout.cellWidth * picture->height() / picture->width();
    break;
  }
  tools::ContactSheet sheet(layout, static_cast<int>(pictures.size()));
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i]) sheet.place(static_cast<int>(i), *pictures[i]);
  std::string error;
  if (!engine::Screenshot::writePng(sheet.sheet(), argv[1], error)) {
    std::cerr << "contactsheet: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  return allRead ? 0 : 1;
}
