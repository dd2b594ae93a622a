#include "vantrel_widgets/painting/sprite_layer.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/display_list/texture_origin.h"

namespace qim::vantrel_widgets {
namespace {

/// The largest side a layer takes, within every device's texture limit.
constexpr float kLargest = 2048;

constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool layer_can_draw(const ImagePrimitive& p) {
  return p.image && p.image->alpha_mask && p.image->pixels &&
         std::all_of(p.corner_radii.begin(), p.corner_radii.end(), [](float r) { return r == 0; }) &&
         p.colour_matrix == kIdentity && p.colour_bias == std::array<float, 4>{};
}

/// Window units to the layer's pixels (x right, y down from its top-left).
struct ToLayer {
  float width, height, left, top;
  float x(float u) const { return (u + 1) * 0.5f * width - left; }
  float y(float u) const { return (1 - u) * 0.5f * height - top; }
  std::array<float, 2> point(float ux, float uy) const { return {x(ux), y(uy)}; }
  std::array<float, 4> box(const Rect& r) const { return {x(r.min_x()), y(r.max_y()), x(r.max_x()), y(r.min_y())}; }
};

/// The quad as the renderer draws the primitive: its rectangle, or the four
/// corners its clip carries (bottom-left, bottom-right, top-right, top-left),
/// limited to its frame when it has one.
vantrel_image::MaskQuad quad_of(const ImagePrimitive& p, const ToLayer& to) {
  vantrel_image::MaskQuad q;
  if (p.clip) {
    q.top_left = to.point(p.clip->inner[2], p.clip->inner[3]);
    q.top_right = to.point(p.clip->inner[0], p.clip->inner[1]);
    q.bottom_left = to.point(p.clip->outer[0], p.clip->outer[1]);
  } else {
    q.top_left = to.point(p.rect.min_x(), p.rect.max_y());
    q.top_right = to.point(p.rect.max_x(), p.rect.max_y());
    q.bottom_left = to.point(p.rect.min_x(), p.rect.min_y());
  }
  const auto origin = texture_origin(p);
  q.uv = {origin[0], origin[1], p.scale[0], p.scale[1]};
  q.tint = p.tint;
  if (p.frame) q.clip = to.box(*p.frame);
  return q;
}

}  // namespace

SpriteLayer::SpriteLayer() : m_stream(vantrel_image::image_stream_new()) {}

void SpriteLayer::present(std::span<const ImagePrimitive> sprites, const Rect& bounds, const LayoutContext& ctx,
                          DisplayList& out) {
  // The box rounded out to whole pixels, so each of the layer's texels lands
  // on one pixel of the window.
  const float W = std::max(ctx.width, 1.0f), H = std::max(ctx.height, 1.0f);
  const float left = std::floor((bounds.min_x() + 1) * 0.5f * W), right = std::ceil((bounds.max_x() + 1) * 0.5f * W);
  const float top = std::floor((1 - bounds.max_y()) * 0.5f * H), bottom = std::ceil((1 - bounds.min_y()) * 0.5f * H);
  if (!(right > left && bottom > top)) return;
  if (right - left > kLargest || bottom - top > kLargest) {
    // Larger than any texture: drawn as they are.
    for (const ImagePrimitive& p : sprites) out.images.push_back(p);
    return;
  }
  m_layer.reset(static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top));

  const ToLayer to{W, H, left, top};
  std::vector<const ImagePrimitive*> left_over;
  for (const ImagePrimitive& p : sprites) {
    if (p.reserved_byte) continue;  // hidden
    if (!layer_can_draw(p)) {
      if (m_layer.pixels_blended() == 0) out.images.push_back(p);
      else left_over.push_back(&p);
      continue;
    }
    m_layer.draw(*p.image, quad_of(p, to));
  }
  if (m_layer.pixels_blended() > 0) {
    auto image = std::make_shared<vantrel_image::RgbaImage>(m_layer.image());
    image->stream = m_stream;
    // One quad for each row's run of tiles drawn in: the renderer shades,
    // and the frame presents, only where the figure is, not the whole box.
    const float lw = static_cast<float>(m_layer.width()), lh = static_cast<float>(m_layer.height());
    for (std::uint32_t ty = 0; ty < m_layer.tiles_y(); ++ty)
      for (std::uint32_t tx = 0; tx < m_layer.tiles_x();) {
        if (!m_layer.tile_drawn(tx, ty)) {
          ++tx;
          continue;
        }
        // The run's box: what its tiles' quads reached.
        auto box = m_layer.tile_box(tx, ty);
        for (++tx; tx < m_layer.tiles_x() && m_layer.tile_drawn(tx, ty); ++tx) {
          const auto next = m_layer.tile_box(tx, ty);
          box = {box[0], std::min(box[1], next[1]), next[2], std::max(box[3], next[3])};
        }
        const float l = static_cast<float>(box[0]), t = static_cast<float>(box[1]);
        const float r = static_cast<float>(box[2]), b = static_cast<float>(box[3]);
        ImagePrimitive run;
        run.rect = Rect{(2 * left + l + r) / W - 1, 1 - (2 * top + t + b) / H, (r - l) / W * 2, (b - t) / H * 2};
        set_texture_rect(run, {l / lw, t / lh, r / lw, b / lh});
        run.image = image;
        out.images.push_back(std::move(run));
      }
  }
  for (const ImagePrimitive* p : left_over) out.images.push_back(*p);
}

}  // namespace qim::vantrel_widgets
