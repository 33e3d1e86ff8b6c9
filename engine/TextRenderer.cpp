#include "engine/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// Rasterising sizes come in steps of about 3%, so text that grows or shrinks (pop-ups, pulses)
// reuses a few pictures instead of drawing a new one every frame.
int QuantizedLineHeight(float pixels) {
  if (!(pixels >= 0.5f)) return 0;
  int h = std::max(6, static_cast<int>(std::lround(pixels)));
  if (h <= 32) return h;
  int step = h / 32;
  return (h + step / 2) / step * step;
}

// Pixels of the picture per world unit at the layout's size.
float PictureScale(const TextImage& image, float fontSize) {
  return static_cast<float>(image.lineHeight) / fontSize;
}

// Measuring is done at this line height; the block's size scales with the letter size.
constexpr int kMeasureLineHeight = 64;

// The block's size in world units at letter size `size`, wrapped at `wrap` world units (0: no
// wrapping).
glm::vec2 Measure(const std::string& text, const FontSpec& font, TextAlign align, float size,
                  float wrap) {
  int wrapPx = wrap > 0.0f
                   ? std::max(1, static_cast<int>(std::lround(wrap * kMeasureLineHeight / size)))
                   : 0;
  TextImage image = Fonts::Render(text, font, kMeasureLineHeight, wrapPx, align);
  if (!image.texture) return glm::vec2(0.0f);
  return glm::vec2(image.texture->width(), image.texture->height()) * size /
         static_cast<float>(kMeasureLineHeight);
}

bool Inside(glm::vec2 size, glm::vec2 box) {
  // A hair of slack for the rounding of the measuring picture.
  return size.x <= box.x * 1.001f && (box.y <= 0.0f || size.y <= box.y * 1.001f);
}

}  // namespace

TextRenderer::Sizes TextRenderer::Fitted() const {
  if (fitBox.x <= 0.0f || text.empty() || fontSize <= 0.0f) return {fontSize, maxWidth};
  if (fit_.valid && fit_.text == text && fit_.font == font && fit_.fontSize == fontSize &&
      fit_.box == fitBox && fit_.align == align) {
    return {fit_.fittedSize, fit_.fittedWidth};
  }
  fit_ = Fit{text, font, fontSize, maxWidth, fitBox, align, true, fontSize, 0.0f};
  glm::vec2 one = Measure(text, font, align, fontSize, 0.0f);
  if (Inside(one, fitBox)) return {fit_.fittedSize, fit_.fittedWidth};
  // On one line, a little smaller.
  float k = fitBox.x / std::max(one.x, 1e-6f);
  if (fitBox.y > 0.0f) k = std::min(k, fitBox.y / std::max(one.y, 1e-6f));
  if (k >= kFitShrink) {
    fit_.fittedSize = fontSize * k;
    return {fit_.fittedSize, 0.0f};
  }
  // Wrapped at the box's width, smaller step by step until the lines fit its height too.
  for (float size = fontSize * 0.9f; size > fontSize * 0.3f; size *= 0.9f) {
    glm::vec2 wrapped = Measure(text, font, align, size, fitBox.x);
    if (Inside(wrapped, fitBox)) {
      fit_.fittedSize = size;
      fit_.fittedWidth = fitBox.x;
      return {fit_.fittedSize, fit_.fittedWidth};
    }
  }
  fit_.fittedSize = fontSize * std::max(0.3f, std::min(k, 1.0f));
  return {fit_.fittedSize, 0.0f};
}

const TextImage& TextRenderer::ImageFor(int lineHeight) const {
  const Sizes sizes = Fitted();
  int wrap =
      sizes.maxWidth > 0.0f && sizes.fontSize > 0.0f
          ? std::max(1, static_cast<int>(std::lround(
                            sizes.maxWidth * static_cast<float>(lineHeight) / sizes.fontSize)))
          : 0;
  if (drawn_.lineHeight != lineHeight || drawn_.maxWidth != wrap || drawn_.align != align ||
      drawn_.text != text || !(drawn_.font == font)) {
    drawn_ = {text, font,  lineHeight,
              wrap, align, Fonts::Render(text, font, lineHeight, wrap, align)};
  }
  return drawn_.image;
}

glm::vec2 TextRenderer::LocalSize() const {
  if (text.empty() || fontSize <= 0.0f) return glm::vec2(0.0f);
  const TextImage& image = ImageFor(drawn_.lineHeight > 0 ? drawn_.lineHeight : 64);
  if (!image.texture) return glm::vec2(0.0f);
  return glm::vec2(image.texture->width(), image.texture->height()) /
         PictureScale(image, Fitted().fontSize);
}

void TextRenderer::CollectDraws(DrawList& list) const {
  if (!visible || text.empty() || color.a <= 0.0f || fontSize <= 0.0f) return;
  const glm::mat4 world = object().localToWorldMatrix();
  // The whole turn and scale (not the flattened one), so a flip does not re-rasterise each frame.
  float scale = glm::length(glm::vec3(world[1]));
  const float drawnSize = Fitted().fontSize;
  int lineHeight = QuantizedLineHeight(drawnSize * scale * list.pixelsPerUnit());
  if (lineHeight == 0) return;
  const TextImage& image = ImageFor(lineHeight);
  if (!image.texture) return;
  glm::vec2 size =
      glm::vec2(image.texture->width(), image.texture->height()) / PictureScale(image, drawnSize);
  glm::vec2 lo;
  lo.x = align == TextAlign::Left ? 0.0f : align == TextAlign::Right ? -size.x : -size.x * 0.5f;
  lo.y = verticalAlign == VerticalAlign::Bottom ? 0.0f
         : verticalAlign == VerticalAlign::Top  ? -size.y
                                                : -size.y * 0.5f;
  glm::vec2 hi = lo + size;
  const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  glm::vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(world * glm::vec4(local[i], 0.0f, 1.0f));
  list.Keep(image.texture);
  list.AddQuad(DrawKey{layer, order, image.texture.get(), blend}, corners, color);
}

}  // namespace kel
