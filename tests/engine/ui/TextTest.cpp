/*
 * Checks text from font to screen: the two font files, line breaking at a given width, UTF-8
 * decoding, and the glyph quads a text component puts in the UI draw list. The layout tests call
 * TextLayout directly with the regular face at one shared size, so widths from widthOf can serve
 * as wrap limits for linesOf. The drawing tests change a label, run a frame and read the quads in
 * window pixels, which are half a canvas unit each. The atlas test compares page counts and a
 * page's version before and after further frames.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "UiFixture.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace {

using engine::Font;
using engine::Text;
using engine::TextLayout;

constexpr float kSize = 60.0f;

// Uses the same face and size as linesOf; a limit measured with another face or size would move
// the expected breaks.
float widthOf(std::string_view text) {
  return TextLayout::measure(Font::regular(), text, kSize);
}

std::vector<std::string> linesOf(std::string_view text, float width) {
  TextLayout layout;
  layout.build(Font::regular(), text, kSize, width);
  std::vector<std::string> out;
  // Each line holds byte offsets into the text that was passed in, so the pieces must be cut from
  // that same text.
  for (const auto& line : layout.lines()) out.emplace_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

// The faces are content of the game, as a browser page or another system has no font path.
TEST(FontTest, DejaVuSansIsThereInBothWeightsInTheContentFolder) {
  const std::filesystem::path content = std::filesystem::path(QUORVEX_SOURCE_DIR) / "content";
  EXPECT_EQ(std::filesystem::path(Font::regular().file()), content / Font::kRegularFile);
  EXPECT_EQ(std::filesystem::path(Font::bold().file()), content / Font::kBoldFile);
  ASSERT_TRUE(Font::regular().loaded()) << Font::regular().file();
  ASSERT_TRUE(Font::bold().loaded()) << Font::bold().file();
  // A single line is therefore exactly as high as the font size, which the alignment test relies
  // on when it works out the spare height.
  EXPECT_NEAR(Font::regular().ascent(kSize) + Font::regular().descent(kSize), kSize, 1e-3f);
  // The same word has to come out wider in bold, which would fail if both weights loaded the same
  // face.
  EXPECT_GT(TextLayout::measure(Font::bold(), "Play", kSize), widthOf("Play"));
}

struct WrapCase {
  const char* name;
  std::string text;
  std::string widthOfText;  // the rect is as wide as this text, plus a little
  std::vector<std::string> lines;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in place
// of its raw contents.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, LinesBreakAtSpacesInsideTheWidth) {
  const WrapCase& c = GetParam();
  // A width of 0 turns wrapping off. The extra unit keeps rounding from pushing the sample text
  // itself over the limit.
  const float width = c.widthOfText.empty() ? 0.0f : widthOf(c.widthOfText) + 1.0f;
  EXPECT_EQ(linesOf(c.text, width), c.lines);
  TextLayout layout;
  layout.build(Font::regular(), c.text, kSize, width);
  // With wrapping off there is no limit to hold the lines to, and a line with glyphs is wider than
  // 0.
  if (width > 0.0f) {
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, width);
  }
}

// The limit "the quick b" has room for the first letter of "brown" but not for the word, so the
// break goes back to the space before it. A word without spaces is cut at the letter that
// overflows. Each "é" takes two bytes, so "ééééé" splits into pieces of 4, 4 and 2 bytes, never
// inside a letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"Fits", "Play now", "Play now", {"Play now"}},
        WrapCase{"NoWidthNeverWraps", "a long line of words", "", {"a long line of words"}},
        WrapCase{"AtTheLastSpaceThatFits", "the quick brown fox", "the quick b", {"the quick", "brown fox"}},
        WrapCase{"SeveralLines", "one two three four", "three", {"one", "two", "three", "four"}},
        WrapCase{"SpacesAtABreakVanish", "left     right", "left right", {"left", "right"}},
        WrapCase{"NewlinesBreak", "Level\n12", "Level 12 and more", {"Level", "12"}},
        WrapCase{"EmptyLineKept", "a\n\nb", "", {"a", "", "b"}},
        WrapCase{"LongWordCutWhereItOverflows", "abcdefghij", "abcde", {"abcde", "fghij"}},
        WrapCase{"AccentsStayWhole", "Améliorer déjà", "Améliorer", {"Améliorer", "déjà"}},
        WrapCase{"AccentedWordCutBetweenLetters", "ééééé", "éé", {"éé", "éé", "é"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  // Sequences of one, two, three and four bytes, then a lead byte whose continuation byte is
  // absent, which must become U+FFFD.
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\xC3";
  std::vector<char32_t> points;
  // decode moves `at` forward itself. It has to do so for the malformed last byte too, or this
  // loop would not end.
  for (std::size_t at = 0; at < text.size();) points.push_back(TextLayout::decode(text, at));
  EXPECT_EQ(points, (std::vector<char32_t>{U'A', U'\u00E9', U'\u20AC', U'\U0001F642', U'\uFFFD'}));
}

// A 600 × 400 text rect at (100, 100); alignment moves the same glyphs as a block.
class TextDrawTest : public UiFixture {
 protected:
  // The base fixture is built first, so canvas() and rect() can already be used in the
  // initialiser.
  TextDrawTest() : label(rect("Label", canvas(), {100, 100}, {600, 400}).addComponent<Text>()) {
    label.text = "Coins";
    label.fontSize = kSize;
  }

  // Left, top, right and bottom of every glyph quad, in window pixels.
  glm::vec4 inkBox(Text::Alignment alignment) {
    label.alignment = alignment;
    frame();
    // Starts inverted so that the first quad sets all four sides. With no quads it stays inverted,
    // and the check for the left edge fails.
    glm::vec4 box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const engine::Quad2D& q : ui.drawList().quads()) {
      box = {std::min(box.x, q.min.x), std::min(box.y, q.min.y), std::max(box.z, q.max.x),
             std::max(box.w, q.max.y)};
    }
    return box;
  }

  Text& label;
};

TEST_F(TextDrawTest, AlignmentPlacesTheLinesInTheRect) {
  ASSERT_TRUE(Font::regular().loaded());
  // Room left over in the rect, in pixels. Vertically that is (400 - 60) × 0.5 = 170, so a centred
  // line sits 85 pixels below a top-aligned one.
  const float spareX = (600.0f - widthOf("Coins")) * kPixelsPerUnit;
  const float spareY = (400.0f - kSize) * kPixelsPerUnit;
  const glm::vec4 topLeft = inkBox(Text::Alignment::TopLeft);
  // The rect starts at 100 units, which is 50 pixels. The 3 pixels allowed beyond that (0.1 × 60 ×
  // 0.5) leave room for the blank space before the first glyph.
  EXPECT_GE(topLeft.x, 50.0f);
  EXPECT_LT(topLeft.x, 50.0f + 0.1f * kSize * kPixelsPerUnit) << "starts at the left edge";
  EXPECT_GE(topLeft.y, 50.0f);

  // x and y are the fractions of the spare room by which the block moves from its top-left place.
  struct Shift {
    Text::Alignment alignment;
    float x;
    float y;
  };
  for (const Shift s : {Shift{Text::Alignment::Top, 0.5f, 0}, Shift{Text::Alignment::TopRight, 1, 0},
                        Shift{Text::Alignment::Left, 0, 0.5f}, Shift{Text::Alignment::Centre, 0.5f, 0.5f},
                        Shift{Text::Alignment::BottomRight, 1, 1}, Shift{Text::Alignment::Bottom, 0.5f, 1}}) {
    const glm::vec4 box = inkBox(s.alignment);
    EXPECT_NEAR(box.x - topLeft.x, spareX * s.x, 1e-3f) << static_cast<int>(s.alignment);
    EXPECT_NEAR(box.y - topLeft.y, spareY * s.y, 1e-3f) << static_cast<int>(s.alignment);
  }
  // The rect's bottom edge: (100 + 400) × 0.5.
  EXPECT_LE(inkBox(Text::Alignment::BottomRight).w, 250.0f) << "the ink stays inside the rect";
}

TEST_F(TextDrawTest, WrappedLinesStackOneLineHeightApart) {
  label.text = "one one";
  componentOf<engine::RectTransform>(label.gameObject()).sizeDelta = {widthOf("one") + 1.0f, 400.0f};
  label.alignment = Text::Alignment::TopLeft;
  frame();
  ASSERT_EQ(label.layout().lines().size(), 2u);
  // The same three glyphs twice, the second time one line lower and as far left.
  const auto& quads = ui.drawList().quads();
  // Three letters in each line; the space at the break adds no quad.
  ASSERT_EQ(quads.size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(quads[i + 3].min.x, quads[i].min.x);
    EXPECT_NEAR(quads[i + 3].min.y - quads[i].min.y, Font::regular().lineHeight(kSize) * kPixelsPerUnit,
                1e-3f);
  }
}

TEST_F(TextDrawTest, GlyphAtlasesAreMadeOnceAndKeptThroughAScalePulse) {
  label.text = "0123456789";
  frame();
  // Later counts are compared with this one, not with a fixed number, so pages that already exist
  // do not matter.
  const int pagesAfterFirstFrame = Font::regular().pageCount();
  const engine::Bitmap* page = ui.drawList().quads().at(0).bitmap;
  const std::uint64_t version = page->version();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(Font::regular().pageCount(), pagesAfterFirstFrame);
  EXPECT_EQ(page->version(), version) << "no glyph is rasterised again";

  // A pulse to 1.15 and back, as the coin counter does, uses at most one more raster size.
  for (int i = 0; i <= 30; ++i) {
    // Rises in a straight line to the middle step and falls back: 1 at i = 0, 1.05 at 5, 1.15 at
    // 15 and 1 again at 30.
    const float s = 1.0f + 0.15f * (1.0f - std::abs(float(i - 15)) / 15.0f);
    label.transform().setLocalScale({s, s, 1.0f});
    frame();
  }
  EXPECT_LE(Font::regular().pageCount(), pagesAfterFirstFrame + 1);
  const int pagesAfterPulse = Font::regular().pageCount();
  // The first pulse may add a page; an identical second one must find everything it needs and add
  // none.
  for (int i = 0; i <= 30; ++i) {
    const float s = 1.0f + 0.15f * (1.0f - std::abs(float(i - 15)) / 15.0f);
    label.transform().setLocalScale({s, s, 1.0f});
    frame();
  }
  EXPECT_EQ(Font::regular().pageCount(), pagesAfterPulse);
}

}  // namespace
