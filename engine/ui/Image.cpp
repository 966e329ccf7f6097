/*
 * Turns an image component into textured quads on a draw list. draw() resolves the sprite through
 * a small cache, takes the rect and its mapping from one placement() call, then chooses a path:
 * one quad or nine slices when uncut, one shortened quad or a fan of columns when cut. Colour,
 * clip and bitmap are set once in a style quad that addQuad copies. Geometry stays in canvas units
 * until addQuad maps it to window pixels.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/ui/SpriteLibrary.h"

namespace engine {

namespace {

// Listed in the order of FillMethod's values 0, 1 and 2; keep the two in step.
constexpr std::array<std::string_view, 3> kFillMethodNames{"Horizontal", "Vertical", "Radial"};

// The largest rect of the sprite's aspect inside `rect`, centred.
RectTransform::Rect fitted(const RectTransform::Rect& rect, glm::vec2 spriteSize) {
  // The smaller ratio wins, so neither side overflows: a 50 x 50 sprite in a 200 x 100 rect scales
  // by min(4, 2) = 2 and covers the middle 100 x 100. An empty rect or sprite skips the division
  // and returns the rect as it is.
  const glm::vec2 size = rect.size();
  if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return rect;
  const float scale = std::min(size.x / spriteSize.x, size.y / spriteSize.y);
  const glm::vec2 half = spriteSize * scale * 0.5f;
  return {rect.centre() - half, rect.centre() + half};
}

// Drops empty quads, which lets the callers pass slices without a border or columns without a
// span. The test is made before mapping, in canvas units.
void addQuad(DrawList2D& list, const Quad2D& style, const RectTransform::ScreenMapping& mapping,
             glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax) {
  if (max.x <= min.x || max.y <= min.y) return;
  Quad2D quad = style;
  quad.min = mapping.apply(min);
  quad.max = mapping.apply(max);
  quad.uvMin = uvMin;
  quad.uvMax = uvMax;
  list.add(quad);
}

}  // namespace

void Image::reflect(FieldVisitor& visitor) {
  Graphic::reflect(visitor);
  visitor.assetField("sprite", sprite, AssetKind::Sprite);
  visitor.field("fillMethod", fillMethod, kFillMethodNames);
  visitor.field("fillAmount", fillAmount);
  visitor.field("preserveAspect", preserveAspect);
}

const Sprite* Image::resolvedSprite() const {
  if (sprite.name.empty()) return nullptr;
  SpriteLibrary& library = SpriteLibrary::instance();
  // A reload destroys the library's sprites, so the cached pointer may be used only while the
  // generation matches. A name that is not found is cached as null and not searched for again
  // until the name or generation changes.
  if (sprite.name != cachedName_ || library.generation() != cachedGeneration_) {
    cachedName_ = sprite.name;
    cachedGeneration_ = library.generation();
    cachedSprite_ = library.find(sprite.name);
  }
  return cachedSprite_;
}

void Image::draw(DrawList2D& list, const glm::vec4& tint, const glm::vec4& clip) const {
  const RectTransform* rectTransform = this->rectTransform();
  Quad2D style;
  style.colour = color * tint;
  style.clip = clip;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  // Leaving before the lookup means an invisible image does not cause its sprite to be painted.
  if (rectTransform == nullptr || style.colour.a <= 0.0f || fill <= 0.0f) return;
  const Sprite* picture = resolvedSprite();
  style.bitmap = picture != nullptr ? picture->bitmap.get() : nullptr;
  const RectTransform::Placement placement = rectTransform->placement();
  RectTransform::Rect rect = placement.rect;
  // Fill is applied to the fitted rect, so a cut image loses a share of the picture and not of the
  // empty margin.
  if (preserveAspect && picture != nullptr) rect = fitted(rect, picture->size());
  const RectTransform::ScreenMapping& mapping = placement.mapping;

  if (fill >= 1.0f) {
    if (picture != nullptr && picture->sliced() && !preserveAspect)
      return drawSliced(list, *picture, rect, mapping, style);
    return addQuad(list, style, mapping, rect.min, rect.max, glm::vec2(0.0f), glm::vec2(1.0f));
  }
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Rect and texture are cut by the same share, so the picture is not squeezed: at 0.25 a rect
      // from 0 to 200 ends at 50 and u ends at 0.25.
      return addQuad(list, style, mapping, rect.min, {rect.min.x + rect.size().x * fill, rect.max.y},
                     glm::vec2(0.0f), {fill, 1.0f});
    case FillMethod::Vertical:
      // y points down, so the bottom part is kept by moving the top edge: at 0.3 a rect from 0 to
      // 100 starts at 70 and v starts at 0.7.
      return addQuad(list, style, mapping, {rect.min.x, rect.max.y - rect.size().y * fill}, rect.max,
                     {0.0f, 1.0f - fill}, glm::vec2(1.0f));
    case FillMethod::Radial:
      return drawRadial(list, rect, mapping, style);
  }
}

// Nine cells: the corners keep the border's size (shrunk together when the rect is smaller than
// the borders), the edges stretch one way and the middle both.
void Image::drawSliced(DrawList2D& list, const Sprite& picture, const RectTransform::Rect& rect,
                       const RectTransform::ScreenMapping& mapping, const Quad2D& style) const {
  const glm::vec2 texels = picture.size();
  const glm::vec2 size = rect.size();
  glm::vec2 lead{picture.border.x, picture.border.y};
  glm::vec2 tail{picture.border.z, picture.border.w};
  // Borders of 30 + 30 on a rect 40 wide become 20 + 20, which leaves the middle cell without
  // width.
  for (int axis = 0; axis < 2; ++axis) {
    const float total = lead[axis] + tail[axis];
    if (total > size[axis] && total > 0.0f) {
      lead[axis] *= size[axis] / total;
      tail[axis] *= size[axis] / total;
    }
  }
  const std::array<float, 4> xs{rect.min.x, rect.min.x + lead.x, rect.max.x - tail.x, rect.max.x};
  const std::array<float, 4> ys{rect.min.y, rect.min.y + lead.y, rect.max.y - tail.y, rect.max.y};
  // Texture cuts use the unshrunk border, so a shrunk corner shows its whole art at a smaller
  // size. A border of 12 on 48 texels cuts at 0.25 and 0.75.
  const std::array<float, 4> us{0.0f, picture.border.x / texels.x, 1.0f - picture.border.z / texels.x, 1.0f};
  const std::array<float, 4> vs{0.0f, picture.border.y / texels.y, 1.0f - picture.border.w / texels.y, 1.0f};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      addQuad(list, style, mapping, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]},
              {us[column], vs[row]}, {us[column + 1], vs[row + 1]});
    }
  }
}

// The draw list holds rectangles only, so the pie is cut into thin columns; in each column the
// part inside the swept angle is one span, from the top on the right half and from the bottom on
// the left half. Columns are about two window pixels wide.
void Image::drawRadial(DrawList2D& list, const RectTransform::Rect& rect,
                       const RectTransform::ScreenMapping& mapping, const Quad2D& style) const {
  const float sweep = std::clamp(fillAmount, 0.0f, 1.0f) * 2.0f * std::numbers::pi_v<float>;
  const float pixelWidth = rect.size().x * std::abs(mapping.scale.x);
  // An even count puts the centre line between two columns, so x is not 0. A width of 100 pixels
  // gives 25 * 2 = 50 columns; past 512 pixels the cap of 256 makes them wider.
  const int columns = std::clamp(static_cast<int>(std::ceil(pixelWidth / 4.0f)) * 2, 8, 256);
  const float cosine = std::cos(sweep);
  const float sine = std::sin(sweep);
  for (int i = 0; i < columns; ++i) {
    const float u0 = static_cast<float>(i) / static_cast<float>(columns);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(columns);
    const float x = (u0 + u1) - 1.0f;  // column centre, -1 at the left edge, 1 at the right
    float top = -1.0f;
    float bottom = 1.0f;
    if (x > 0.0f && sweep < std::numbers::pi_v<float>) {
      // The sweep's edge points along (sine, -cosine), so it crosses this column at y = -x *
      // cosine / sine. At an eighth of a turn and x = 0.5 that is -0.5, and the span runs from -1
      // to -0.5. Close to half a turn the quotient grows very large, hence the clamp.
      bottom = std::clamp(-x * cosine / sine, -1.0f, 1.0f);
    } else if (x < 0.0f) {
      // The left half stays empty until the sweep passes half a turn. At three quarters the edge
      // lies level, so top is about 0 and the lower left quarter shows.
      if (sweep <= std::numbers::pi_v<float>) continue;
      if (sweep < 2.0f * std::numbers::pi_v<float>) top = std::clamp(-x * cosine / sine, -1.0f, 1.0f);
    }
    const float v0 = (top + 1.0f) * 0.5f;
    const float v1 = (bottom + 1.0f) * 0.5f;
    addQuad(list, style, mapping, rect.min + rect.size() * glm::vec2(u0, v0),
            rect.min + rect.size() * glm::vec2(u1, v1), {u0, v0}, {u1, v1});
  }
}

}  // namespace engine
