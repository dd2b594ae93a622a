#pragma once
// Small scenes for renderer tests: items built from pixel rectangles on a
// surface of a given size.

#include <cmath>
#include <memory>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/render_item.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer::testing {

struct Surface {
  float width, height;
  Vec2 centre(float l, float t, float r, float b) const {
    return {((l + r) / 2) / width * 2 - 1, 1 - ((t + b) / 2) / height * 2};
  }
  Vec2 size(float l, float t, float r, float b) const { return {(r - l) / width * 2, (b - t) / height * 2}; }
};

inline ShapeDraw shape(const Surface& s, Vec4 px, Vec4 fill) {
  ShapeDraw d;
  d.centre = s.centre(px[0], px[1], px[2], px[3]);
  d.size = s.size(px[0], px[1], px[2], px[3]);
  d.pixel_rect = {NAN, NAN, NAN, NAN};
  d.fill = fill;
  return d;
}

inline RenderItem item(std::uint64_t key, std::vector<ShapeDraw> shapes = {}, std::vector<ImageDraw> images = {},
                       std::shared_ptr<const SceneMesh> mesh = nullptr) {
  RenderItem it;
  it.key = key;
  it.content_revision = 1;
  it.paint_order = key;
  if (!shapes.empty()) it.rounded_rects = std::make_shared<const std::vector<ShapeDraw>>(std::move(shapes));
  if (!images.empty()) it.images = std::make_shared<const std::vector<ImageDraw>>(std::move(images));
  it.mesh = std::move(mesh);
  it.viewport.bounds_size = {2, 2};
  it.viewport.clip_size = {2, 2};
  return it;
}

/// Opaque cells side by side from x edge to x edge between `top` and
/// `bottom` (pixels), each its own colour (turned by `shade`), as one mesh
/// whose neighbours share their edges' values; `alpha` their alpha;
/// `sliver` pixels left open between the second cell and the third.
inline std::shared_ptr<const SceneMesh> cells(const Surface& s, const std::vector<float>& edges, float top,
                                              float bottom, int shade, float alpha = 1, float sliver = 0) {
  auto mesh = std::make_shared<SceneMesh>();
  const auto x = [&](float px) { return px / s.width * 2 - 1; };
  const auto y = [&](float px) { return 1 - px / s.height * 2; };
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const float g = 0.1f * float((i + static_cast<std::size_t>(shade)) % 8);
    const Vec4 colour{g, 0.5f, 1 - g, alpha};
    const auto base = static_cast<std::uint16_t>(mesh->vertices.size());
    const float right = edges[i + 1] - (i == 1 ? sliver : 0);
    for (const Vec2 corner : {Vec2{x(edges[i]), y(bottom)}, Vec2{x(right), y(bottom)}, Vec2{x(right), y(top)},
                              Vec2{x(edges[i]), y(top)}})
      mesh->vertices.push_back({corner, colour, {}, {}});
    for (std::uint16_t k : {0, 1, 2, 2, 3, 0}) mesh->indices.push_back(static_cast<std::uint16_t>(base + k));
  }
  return mesh;
}

inline std::shared_ptr<const SceneImage> solid_image(std::uint64_t id, std::uint32_t w, std::uint32_t h,
                                                     std::array<std::uint8_t, 4> rgba) {
  auto pixels = std::make_shared<std::vector<std::uint8_t>>();
  for (std::uint32_t i = 0; i < w * h; ++i) pixels->insert(pixels->end(), rgba.begin(), rgba.end());
  return std::make_shared<const SceneImage>(SceneImage{{id, pixels, 0, w, h}, false});
}

inline ImageDraw image_draw(const Surface& s, Vec4 px, std::shared_ptr<const SceneImage> image) {
  ImageDraw d;
  const Vec2 c = s.centre(px[0], px[1], px[2], px[3]), z = s.size(px[0], px[1], px[2], px[3]);
  d.rect = {c[0], c[1], z[0], z[1]};
  d.image = std::move(image);
  return d;
}

inline RenderFrameRequest request(std::shared_ptr<const PreparedItems> items, float w, float h,
                                  std::uint64_t generation = 1) {
  RenderFrameRequest r;
  r.scene.items = std::move(items);
  r.scene.offsets = std::make_shared<const TransformOffsetMap>();
  r.scene.scene_generation = generation;
  r.scene.viewport = {w, h};
  r.scene.clear_colour = {1, 1, 1};
  r.key = {0, 0, 1};  // the window and surface generation a fresh context is bound to
  return r;
}

/// Two OpenGL renderers on headless surfaces of one size, for frames drawn
/// from the last one kept (`damaged`, into `kept`) against the same frames
/// drawn whole (`whole`, into `fresh`, when its damage is invalidated).
struct KeptAndWholeFrames {
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Surface> kept = *instance->create_headless_surface();
  std::shared_ptr<gpu::Surface> fresh = *instance->create_headless_surface();
  Result<RenderContext> damaged, whole;
  KeptAndWholeFrames(std::uint32_t width, std::uint32_t height, std::uint64_t first_id)
      : damaged(render_context_create(RenderSurface{instance, kept, nullptr, width, height},
                                      {std::make_shared<interop::DeviceHealth>(), first_id})),
        whole(render_context_create(RenderSurface{instance, fresh, nullptr, width, height},
                                    {std::make_shared<interop::DeviceHealth>(), first_id + 1})) {}
};

}  // namespace qim::vantrel_renderer::testing
