// Read-back tests of the three shader programs on the OpenGL backend.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/pipeline_set.h"

namespace qim::vantrel_renderer {
namespace {

// The target's width and height. One pixel is 2 / 16 = 0.125 in normalised coordinates, which a
// float holds exactly.
constexpr std::uint32_t kSize = 16;
using Pixel = std::array<int, 4>;

// Views an object's own bytes without copying them, so the object must outlive the span.
template <class T>
std::span<const std::uint8_t> bytes(const T& v) {
  return {reinterpret_cast<const std::uint8_t*>(&v), sizeof(T)};
}

// The top edge has the larger y, since pixels run down and normalised y runs up. The rectangle (4,
// 4, 6, 6) becomes (-0.5, 0.5, -0.25, 0.25).
Vec4 ndc(Vec4 px) {  // pixel rectangle (l, t, r, b) → NDC (l, t, r, b)
  return {2 * px[0] / kSize - 1, 1 - 2 * px[1] / kSize, 2 * px[2] / kSize - 1, 1 - 2 * px[3] / kSize};
}

// A rectangle in pixels so large that none of its edges comes near the target, for a clip that
// should cut nothing.
const Vec4 kEverywhere{-1e6f, -1e6f, 1e6f, 1e6f};

// One device with the full pipeline set for one target format, a 16 × 16 target and one transform
// entry. The draw helpers build their buffers, go through `render` and return the target's bytes.
// Without an adapter the constructor leaves early and `device` stays null, so a test checks it
// before it draws.
struct Fixture {
  gpu::TextureFormat format;
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Device> device;
  std::vector<std::string> errors;
  PipelineSet set;
  std::shared_ptr<gpu::Texture> target;
  std::shared_ptr<gpu::Buffer> transform;
  std::shared_ptr<gpu::BindGroup> transform_group;
  std::shared_ptr<gpu::Sampler> sampler;

  explicit Fixture(gpu::TextureFormat f, MeshTransform t = default_transform()) : format(f) {
    auto adapter = instance->request_adapter({});
    if (!adapter) return;
    device = *adapter->request_device({"qim device", {}});
    // Installed before the pipelines are created, so that their compile and link errors land in
    // `errors` too. It captures `this`, so a fixture must stay where it was built.
    device->set_uncaptured_error_handler([this](gpu::ErrorKind, std::string m) { errors.push_back(m); });
    set = create_pipeline_set(*device, f);
    target = device->create_texture({"target", {kSize, kSize}, f, gpu::usage::kRenderAttachment, {}});
    transform = device->create_buffer({"qim retained transform table", 256, gpu::usage::kUniform});
    device->queue().write_buffer(*transform, 0, bytes(t));
    // Binds 80 bytes at a dynamic offset. The buffer holds a single entry, so each draw passes
    // offset 0.
    transform_group = device->create_bind_group(
        {"qim retained transform table bind group", set.mesh_transform_layout, {{0, transform, 0, 80}}});
    sampler = device->create_sampler({"qim linear image sampler"});
  }

  // Clips to the target itself and leaves the bounds wide open, so a test that changes one
  // rectangle sees the effect of that one alone.
  static MeshTransform default_transform() {
    MeshTransform t;
    t.viewport_clip_rect = {0, 0, kSize, kSize};
    t.viewport_bounds = kEverywhere;
    return t;
  }

  // Overwrites the entry in place. The bind group still refers to the same buffer, so the next
  // draw uses the new values without binding anything new.
  void set_transform(const MeshTransform& t) { device->queue().write_buffer(*transform, 0, bytes(t)); }

  /// Clears to `clear`, lets `record` draw, then reads the target back.
  std::vector<std::uint8_t> render(std::array<double, 4> clear, const std::function<void(gpu::RenderPass&)>& record) {
    gpu::CommandEncoder enc("qim render encoder");
    {
      // The pass lives in its own block so that it has ended before the encoder is finished.
      auto pass = enc.begin_render_pass({"pass", device->create_view(target, {}), clear});
      record(pass);
    }
    device->queue().submit({enc.finish()});
    return *device->read_texture(*target);
  }

  template <class T>
  std::shared_ptr<gpu::Buffer> upload(const std::vector<T>& items, std::uint32_t usage = gpu::usage::kVertex) {
    // The copy usage is added for the caller because the data arrives through a queue write.
    auto b = device->create_buffer({"data", sizeof(T) * items.size(), usage | gpu::usage::kCopyDst});
    device->queue().write_buffer(*b, 0, {reinterpret_cast<const std::uint8_t*>(items.data()), sizeof(T) * items.size()});
    return b;
  }

  std::shared_ptr<gpu::BindGroup> image_group(gpu::TextureFormat f, gpu::Extent size, const std::vector<std::uint8_t>& px) {
    auto tex = device->create_texture({"image", size, f, gpu::usage::kTextureBinding | gpu::usage::kCopyDst, {}});
    // Rows are tightly packed: the pitch is the width times the pixel size, so a 2 × 1 image of
    // one byte per pixel has a pitch of 2.
    device->queue().write_texture(*tex, {0, 0}, size, px, size.width * gpu::bytes_per_pixel(f));
    return device->create_bind_group(
        {"image group", set.image_layout, {{0, nullptr, 0, 0, device->create_view(tex, {})}, {1, nullptr, 0, 0, nullptr, sampler}}});
  }

  std::vector<std::uint8_t> draw_rounded(const std::shared_ptr<gpu::RenderPipeline>& p, RoundedRectInstance inst,
                                         std::array<double, 4> clear = {0, 0, 0, 0}) {
    // The vertex buffer holds one instance record, and the four vertices drawn are the corners of
    // that instance.
    auto buf = upload(std::vector<RoundedRectInstance>{inst});
    return render(clear, [&](gpu::RenderPass& pass) {
      pass.set_pipeline(p);
      pass.set_bind_group(0, transform_group, 0);
      pass.set_vertex_buffer(buf);
      pass.draw(4, 1);
    });
  }

  /// The pixel rectangle `px` as two mesh triangles through `p`, with one
  /// colour for each corner (clockwise from the top-left) and `clip`.
  std::vector<std::uint8_t> draw_mesh_quad(const std::shared_ptr<gpu::RenderPipeline>& p, Vec4 px,
                                           const std::array<Vec4, 4>& colours, Vec4 clip, Vec4 clip_radius = {}) {
    // The corners go clockwise from the top-left, matching the order of `colours`.
    const Vec4 q = ndc(px);
    const std::vector<SceneVertex> v = {{{q[0], q[1]}, colours[0], clip, clip_radius},
                                        {{q[2], q[1]}, colours[1], clip, clip_radius},
                                        {{q[2], q[3]}, colours[2], clip, clip_radius},
                                        {{q[0], q[3]}, colours[3], clip, clip_radius}};
    const auto vertices = upload(v);
    // Both triangles share the diagonal from corner 0 to corner 2, so colours are interpolated
    // separately on either side of it.
    const auto indices = upload(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}, gpu::usage::kIndex);
    return render({0, 0, 0, 0}, [&](gpu::RenderPass& pass) {
      pass.set_pipeline(p);
      pass.set_bind_group(0, transform_group, 0);
      pass.set_vertex_buffer(vertices);
      pass.set_index_buffer(indices);
      pass.draw_indexed(6, 1);
    });
  }

  /// One textured quad instance from `instances` through `p`, sampling `image`.
  std::vector<std::uint8_t> draw_image(const std::shared_ptr<gpu::RenderPipeline>& p,
                                       const std::shared_ptr<gpu::BindGroup>& image,
                                       const std::shared_ptr<gpu::Buffer>& instances) {
    return render({0, 0, 0, 0}, [&](gpu::RenderPass& pass) {
      pass.set_pipeline(p);
      // Image programs have the image in group 0 and the transform in group 1, while the mesh and
      // rounded-rectangle programs have the transform in group 0.
      pass.set_bind_group(0, image);
      pass.set_bind_group(1, transform_group, 0);
      pass.set_vertex_buffer(instances);
      pass.draw(6, 1);
    });
  }
};

/// The default transform with `viewport_rect`, `viewport_bounds` and a
/// retained translation of `shift` pixels, as a moved batch has.
MeshTransform moved_transform(Vec4 viewport_rect, Vec4 viewport_bounds, Vec2 shift) {
  MeshTransform t = Fixture::default_transform();
  t.viewport_clip_rect = viewport_rect;
  t.viewport_bounds = viewport_bounds;
  // The same shift is written in both units, and they must agree: the normalised one moves the
  // vertices and the pixel ones move the rectangles tested against. A shift of (3, 2.5) becomes
  // (0.375, -0.3125), with y negated.
  t.translation_ndc = {2 * shift[0] / kSize, -2 * shift[1] / kSize};
  t.geometry_translation_pixels = shift;
  t.clip_translation_pixels = shift;
  return t;
}

/// How many pixels of a read-back target are covered at all, and in part.
struct Coverage {
  std::size_t drawn = 0, graded = 0;
};
Coverage coverage_of(const std::vector<std::uint8_t>& px) {
  Coverage c;
  // Starts at 3 and steps by 4, so it looks at each pixel's alpha byte.
  for (std::size_t i = 3; i < px.size(); i += 4) {
    c.drawn += px[i] != 0;
    c.graded += px[i] != 0 && px[i] != 255;
  }
  return c;
}

/// A square program's pixels against the general one's for a quad that
/// shows and is cut or placed inside the target: equal byte for byte.
Coverage expect_square_draws_general(const std::vector<std::uint8_t>& square, const std::vector<std::uint8_t>& general) {
  // The counts come from the general program's pixels alone, since the equality below carries them
  // over to the square one. The two limits stop a pair of blank or completely filled targets from
  // passing as a match.
  const Coverage cover = coverage_of(general);
  EXPECT_GT(cover.drawn, 8u) << "the quad shows";
  EXPECT_LT(cover.drawn, kSize * kSize) << "and is cut or placed inside the target";
  EXPECT_EQ(square, general);
  return cover;
}

Pixel at(const std::vector<std::uint8_t>& px, std::uint32_t x, std::uint32_t y) {
  // Four bytes a pixel in rows from the top: pixel (2, 5) starts at (5 × 16 + 2) × 4 = 328.
  const std::size_t i = (std::size_t{y} * kSize + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// Allows a small difference in each channel, since rounding in blending and colour encoding can
// vary between drivers.
void expect_near(Pixel got, Pixel want, int tolerance = 2) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

RoundedRectInstance rect_instance(Vec4 px, Vec4 fill, float mode = 1.0f) {
  RoundedRectInstance r;
  // The quad covers the whole target and `rect` gives the shape in pixels, so the shader decides
  // what is painted, also outside the shape.
  r.rect_ndc = ndc({0, 0, kSize, kSize});
  r.rect = px;
  r.fill = fill;
  // The second number is the mode the caller picks; 2 selects the area coverage tested further
  // down. Border width and radius stay at zero unless a test sets them.
  r.border_width_and_padding = {0, mode, 0, 0};
  r.border_side_mask = {1, 1, 1, 1};
  r.shadow_side_mask = {1, 1, 1, 1};
  r.clip_rect = {0, 0, kSize, kSize};
  return r;
}

const gpu::TextureFormat kTargets[] = {gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureFormat::Rgba8Unorm};

TEST(ShaderPrograms, EveryPipelineCompilesAndLinksForBothTargetKinds) {
  for (auto f : kTargets) {
    SCOPED_TRACE(gpu::name_of(f));
    Fixture fx(f);
    ASSERT_TRUE(fx.device);
    // The message is built only when the check fails, so `front` is not called on an empty list.
    EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();
  }
}

TEST(ShaderPrograms, ARehearsalDrawsWithEveryPipelineWithoutAnError) {
  // The warm-up's rehearsal binds what each pipeline reads: a buffer too
  // short for its instances or indices would be a validation error.
  for (const auto format : {gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureFormat::Rgba8Unorm}) {
    Fixture f(format);
    if (!f.device) GTEST_SKIP() << "no OpenGL adapter";
    std::vector<PipelineKind> all;
    // Goes through the kinds by number up to the count, so a kind added to the enumeration is
    // rehearsed as well.
    for (std::size_t k = 0; k < kPipelineKinds; ++k) all.push_back(static_cast<PipelineKind>(k));
    rehearse_draws(f.set, *f.device, all);
    // Waits for the submitted work, so that errors it raises have reached the handler before the
    // list is checked.
    ASSERT_TRUE(f.device->poll(gpu::PollType::Wait));
    EXPECT_TRUE(f.errors.empty()) << f.errors.front();
  }
}

TEST(ShaderPrograms, HalfTransparentGreyIsEncodedByTheShaderOnlyForNonSrgbTargets) {
  // Linear premultiplied (0.25, 0.25, 0.25, 0.5): an sRGB target encodes it on
  // write (0.25 → 137); otherwise the shader un-premultiplies, encodes 0.5
  // (→ 0.7354) and premultiplies again (→ 94).
  struct Case {
    gpu::TextureFormat format;
    Pixel want;
  } cases[] = {{gpu::TextureFormat::Rgba8UnormSrgb, {137, 137, 137, 128}},
               {gpu::TextureFormat::Rgba8Unorm, {94, 94, 94, 128}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(gpu::name_of(c.format));
    Fixture fx(c.format);
    ASSERT_TRUE(fx.device);
    auto px = fx.draw_rounded(fx.set.decoration, rect_instance({0, 0, kSize, kSize}, {0.5f, 0.5f, 0.5f, 0.5f}, 0));
    expect_near(at(px, 8, 8), c.want);
  }
}

TEST(ShaderPrograms, PremultipliedOutputWithZeroAlphaAddsNothingOnNonSrgbTargets) {
  // A colour matrix whose offset makes white with alpha 0: on a non-sRGB
  // target the output must be (0, 0, 0, 0); on an sRGB target it passes
  // through unchanged and premultiplied blending adds the white.
  struct Case {
    gpu::TextureFormat format;
    Pixel want;
  } cases[] = {{gpu::TextureFormat::Rgba8Unorm, {0, 0, 0, 0}}, {gpu::TextureFormat::Rgba8UnormSrgb, {255, 255, 255, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(gpu::name_of(c.format));
    Fixture fx(c.format);
    ASSERT_TRUE(fx.device);
    // One opaque black texel. The zero matrix discards it anyway, so the output comes from the
    // offset alone.
    auto group = fx.image_group(gpu::TextureFormat::Rgba8UnormSrgb, {1, 1}, {0, 0, 0, 255});
    FilteredImageInstance inst;
    Vec4 q = ndc({0, 0, kSize, kSize});
    // Corners run bottom-left, bottom-right, top-right, top-left. With texture coordinates from 0
    // to 1 the image's first row then lands at the top. The other image and glyph quads here use
    // the same order.
    inst.positions = {Vec2{q[0], q[3]}, Vec2{q[2], q[3]}, Vec2{q[2], q[1]}, Vec2{q[0], q[1]}};
    inst.uv_max = {1, 1};
    inst.tint = {1, 1, 1, 1};
    inst.rect = {0, 0, kSize, kSize};
    inst.color_matrix = {};  // every row zero
    inst.color_matrix_offset = {1, 1, 1, 0};
    inst.clip_rect = {0, 0, kSize, kSize};
    auto buf = fx.upload(std::vector<FilteredImageInstance>{inst});
    auto px = fx.draw_image(fx.set.filtered_image, group, buf);
    expect_near(at(px, 5, 5), c.want);
  }
}

TEST(ShaderPrograms, ShadowInstanceDrawsOnlyItsShadowNeverItsFill) {
  Fixture fx(gpu::TextureFormat::Rgba8Unorm);
  ASSERT_TRUE(fx.device);
  // Red fill and blue border are both set, so either would show as a colour if the program drew
  // more than the shadow. The white clear lets the black shadow show as darkening.
  RoundedRectInstance r = rect_instance({4, 4, 12, 12}, {1, 0, 0, 1});
  r.border = {0, 0, 1, 1};
  r.border_width_and_padding = {2, 1, 0, 0};
  r.shadow_color = {0, 0, 0, 1};
  r.shadow_sigma_spread = {1.5f, 0, 0, 0};
  auto px = fx.draw_rounded(fx.set.rounded_rect, r, {1, 1, 1, 1});
  Pixel centre = at(px, 8, 8);
  EXPECT_LT(centre[0], 10) << "the centre is deep in the shadow: dark, and never the red fill";
  // Equal channels mean grey, which rules out a trace of the fill or the border that the darkness
  // check alone could miss.
  EXPECT_EQ(centre[0], centre[1]);
  EXPECT_EQ(centre[1], centre[2]);
  Pixel blurred = at(px, 3, 8);  // just outside the rectangle: partly shadowed
  EXPECT_GT(blurred[0], 20);
  EXPECT_LT(blurred[0], 250);
}

TEST(ShaderPrograms, BorderWiderThanHalfTheRectangleMakesTheWholeShapeBorder) {
  Fixture fx(gpu::TextureFormat::Rgba8Unorm);
  ASSERT_TRUE(fx.device);
  RoundedRectInstance r = rect_instance({4, 4, 12, 12}, {1, 0, 0, 1}, 0);
  r.border = {0, 0, 1, 1};
  // The rectangle is 8 pixels wide, so a border of 5 on each side would put the inner left edge at
  // 9 and the inner right edge at 7. No interior is left, and the centre must be border blue
  // rather than fill red.
  r.border_width_and_padding = {5, 0, 0, 0};
  auto px = fx.draw_rounded(fx.set.decoration, r);
  expect_near(at(px, 8, 8), {0, 0, 255, 255});
  // Pixel 2 lies left of the edge at 4, so the wide border must grow inwards and not outside the
  // shape.
  expect_near(at(px, 2, 8), {0, 0, 0, 0});
}

TEST(ShaderPrograms, AreaCoverageModeGivesExactFractionsAndIgnoresCorners) {
  struct Case {
    const char* name;
    // A pointer to the member rather than a pipeline, because the pipelines don't exist until the
    // case has created its own fixture.
    std::shared_ptr<gpu::RenderPipeline> PipelineSet::*pipeline;
  } cases[] = {{"solid", &PipelineSet::solid_rect},
               {"rectangular solid", &PipelineSet::rectangular_solid},
               {"decoration", &PipelineSet::decoration}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx(gpu::TextureFormat::Rgba8Unorm);
    ASSERT_TRUE(fx.device);
    // The left edge at 2.25 leaves 0.75 of pixel column 2, and the bottom edge at 12.5 leaves half
    // of row 12. Where they cross the fractions multiply: 0.75 × 0.5 × 255 is about 96.
    RoundedRectInstance r = rect_instance({2.25f, 2.0f, 12.0f, 12.5f}, {1, 1, 1, 1}, 2);
    // A radius of 6 would cut pixel (11, 2) away: its centre lies about 7.8 from the corner's
    // centre at (6, 8). It is expected at full coverage, which shows that this mode skips the
    // radius.
    r.radius = {6, 6, 6, 6};
    auto px = fx.draw_rounded(fx.set.*c.pipeline, r);
    expect_near(at(px, 2, 5), {191, 191, 191, 191});   // 0.75 of the pixel
    expect_near(at(px, 5, 12), {128, 128, 128, 128});  // half a row
    expect_near(at(px, 2, 12), {96, 96, 96, 96});      // 0.75 × 0.5
    expect_near(at(px, 11, 2), {255, 255, 255, 255});  // a corner pixel, radius ignored
  }
}

// Draws something that covers the whole target with each listed program while the viewport bounds
// leave just the square from 4 to 12. The three lambdas below each turn a pipeline member into a
// draw function for one kind of vertex data.
TEST(ShaderPrograms, NothingIsDrawnOutsideViewportBoundsByAnyEntryPoint) {
  MeshTransform t = Fixture::default_transform();
  t.viewport_bounds = {4, 4, 12, 12};
  struct Case {
    const char* name;
    // The last argument keeps the uploaded buffers alive until the recorded pass has been
    // submitted.
    std::function<void(Fixture&, gpu::RenderPass&, std::vector<std::shared_ptr<gpu::Buffer>>&)> draw;
  };
  auto rounded = [](std::shared_ptr<gpu::RenderPipeline> PipelineSet::*p) {
    return [p](Fixture& fx, gpu::RenderPass& pass, std::vector<std::shared_ptr<gpu::Buffer>>& keep) {
      keep.push_back(fx.upload(std::vector<RoundedRectInstance>{rect_instance({0, 0, kSize, kSize}, {1, 1, 1, 1}, 0)}));
      pass.set_pipeline(fx.set.*p);
      pass.set_bind_group(0, fx.transform_group, 0);
      pass.set_vertex_buffer(keep.back());
      pass.draw(4, 1);
    };
  };
  auto image = [](std::shared_ptr<gpu::RenderPipeline> PipelineSet::*p, bool glyph) {
    return [p, glyph](Fixture& fx, gpu::RenderPass& pass, std::vector<std::shared_ptr<gpu::Buffer>>& keep) {
      Vec4 q = ndc({0, 0, kSize, kSize});
      GlyphInstance g;
      g.positions = {Vec2{q[0], q[3]}, Vec2{q[2], q[3]}, Vec2{q[2], q[1]}, Vec2{q[0], q[1]}};
      g.uv_max = {1, 1};
      g.tint = {1, 1, 1, 1};
      g.rect = {0, 0, kSize, kSize};
      g.clip_rect = {0, 0, kSize, kSize};
      if (glyph) {
        keep.push_back(fx.upload(std::vector<GlyphInstance>{g}));
        // Glyph programs get a one-channel texture at full coverage, and the others get an opaque
        // white texel.
        pass.set_bind_group(0, fx.image_group(gpu::TextureFormat::R8Unorm, {1, 1}, {255}));
      } else {
        // Filled by position from the glyph's fields, so the order here must match the order in
        // which ImageInstance declares its members.
        ImageInstance i{g.positions, g.uv_min, g.uv_max, g.tint, g.rect, g.radius, g.clip_rect, g.clip_radius};
        keep.push_back(fx.upload(std::vector<ImageInstance>{i}));
        pass.set_bind_group(0, fx.image_group(gpu::TextureFormat::Rgba8UnormSrgb, {1, 1}, {255, 255, 255, 255}));
      }
      pass.set_pipeline(fx.set.*p);
      pass.set_bind_group(1, fx.transform_group, 0);
      pass.set_vertex_buffer(keep.back());
      pass.draw(6, 1);
    };
  };
  auto mesh = [](std::shared_ptr<gpu::RenderPipeline> PipelineSet::*p) {
    return [p](Fixture& fx, gpu::RenderPass& pass, std::vector<std::shared_ptr<gpu::Buffer>>& keep) {
      Vec4 clip{0, 0, kSize, kSize};
      // One oversized triangle: corners at -1 and 3 make it contain the whole square from -1 to 1.
      std::vector<SceneVertex> v = {{{-1, -1}, {1, 1, 1, 1}, clip, {}}, {{3, -1}, {1, 1, 1, 1}, clip, {}},
                                    {{-1, 3}, {1, 1, 1, 1}, clip, {}}};
      keep.push_back(fx.upload(v));
      // The fourth index pads the data to 8 bytes and isn't drawn, as the draw takes three.
      keep.push_back(fx.upload(std::vector<std::uint16_t>{0, 1, 2, 0}, gpu::usage::kIndex));
      pass.set_pipeline(fx.set.*p);
      pass.set_bind_group(0, fx.transform_group, 0);
      // Fixed positions work because each case starts with an empty `keep`: vertices go in first,
      // then indices.
      pass.set_vertex_buffer(keep[0]);
      pass.set_index_buffer(keep[1]);
      pass.draw_indexed(3, 1);
    };
  };
  Case cases[] = {
      {"mesh", mesh(&PipelineSet::mesh)},
      {"square mesh", mesh(&PipelineSet::square_mesh)},
      {"rounded rect", rounded(&PipelineSet::rounded_rect)},
      {"solid", rounded(&PipelineSet::solid_rect)},
      {"rectangular solid", rounded(&PipelineSet::rectangular_solid)},
      {"decoration", rounded(&PipelineSet::decoration)},
      {"image", image(&PipelineSet::image, false)},
      {"alpha mask", image(&PipelineSet::alpha_mask, false)},
      {"square alpha mask", image(&PipelineSet::square_alpha_mask, false)},
      {"glyph alpha mask", image(&PipelineSet::glyph_alpha_mask, true)},
      {"glyph rgba", image(&PipelineSet::glyph_rgba, true)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx(gpu::TextureFormat::Rgba8Unorm, t);
    ASSERT_TRUE(fx.device);
    std::vector<std::shared_ptr<gpu::Buffer>> keep;
    auto px = fx.render({0, 0, 0, 0}, [&](gpu::RenderPass& pass) { c.draw(fx, pass, keep); });
    EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();
    // One pixel to the left of the bounds and one below them must stay clear. The centre must be
    // painted, or a program that draws nothing would pass.
    EXPECT_EQ(at(px, 2, 8), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(px, 8, 13), (Pixel{0, 0, 0, 0}));
    EXPECT_GT(at(px, 8, 8)[3], 200);
  }
}

TEST(ShaderPrograms, ImagesKeepTheirTopRowAtTheTopAndTranslationsMoveThem) {
  Fixture fx(gpu::TextureFormat::Rgba8Unorm);
  ASSERT_TRUE(fx.device);
  // A 2 × 2 image drawn onto exactly 2 × 2 pixels: texel centres sample exactly.
  auto group = fx.image_group(gpu::TextureFormat::Rgba8Unorm, {2, 2},
                              {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  ImageInstance inst;
  Vec4 q = ndc({4, 4, 6, 6});
  inst.positions = {Vec2{q[0], q[3]}, Vec2{q[2], q[3]}, Vec2{q[2], q[1]}, Vec2{q[0], q[1]}};
  inst.uv_max = {1, 1};
  inst.tint = {1, 1, 1, 1};
  inst.rect = {4, 4, 6, 6};
  inst.clip_rect = {0, 0, kSize, kSize};
  MeshTransform t = Fixture::default_transform();
  // The quad moves from (4, 4) to (7, 5), so its four texels land on columns 7 and 8 of rows 5 and
  // 6.
  t.translation_ndc = {2.0f * 3 / kSize, -2.0f * 1 / kSize};  // 3 px right, 1 px down
  // Without the pixel shift the quad would still be tested against its old rectangle, which ends
  // at x = 6, and nothing of it would remain.
  t.geometry_translation_pixels = {3, 1};
  fx.set_transform(t);
  auto buf = fx.upload(std::vector<ImageInstance>{inst});
  auto px = fx.draw_image(fx.set.image, group, buf);
  expect_near(at(px, 7, 5), {255, 0, 0, 255});
  expect_near(at(px, 8, 5), {0, 255, 0, 255});
  expect_near(at(px, 7, 6), {0, 0, 255, 255});
  expect_near(at(px, 8, 6), {255, 255, 255, 255});
  // The old place must be empty, so the quad was moved and not drawn twice.
  expect_near(at(px, 4, 4), {0, 0, 0, 0});
}

TEST(ShaderPrograms, SquareAlphaMaskDrawsTheAlphaMaskPixelsWhereNoCornerIsRounded) {
  // Quads at fractional positions over a texture of varied coverage, cut by
  // each of the rectangles the general program tests: its own, the clip, the
  // viewport's clip and the viewport bounds, some with edges on pixel
  // centres (which the tests include). The two programs agree byte for byte.
  struct Case {
    const char* name;
    Vec4 quad, rect, clip;
    Vec4 viewport_rect{0, 0, kSize, kSize};
    Vec4 viewport_bounds = kEverywhere;
    Vec2 shift{};  // pixels, as a retained translation moves a batch
    Vec4 tint{1, 1, 1, 1};
  } cases[] = {
      {"uncut", {2.3f, 1.7f, 13.6f, 12.2f}, {2.3f, 1.7f, 13.6f, 12.2f}, {0, 0, kSize, kSize}},
      {"clip on pixel centres", {1, 1, 15, 15}, {1, 1, 15, 15}, {4.5f, 3.5f, 10.5f, 9.5f}},
      {"own rectangle inside the quad", {1.5f, 2, 14, 13.5f}, {5, 5.5f, 11.5f, 11}, {0, 0, kSize, kSize}},
      {"viewport clip", {0, 0, kSize, kSize}, {0, 0, kSize, kSize}, kEverywhere, {3, 0, 12.5f, 16}},
      {"viewport bounds", {0, 0, kSize, kSize}, {0, 0, kSize, kSize}, kEverywhere, {0, 0, kSize, kSize},
       {0, 4.5f, 16, 12}},
      {"moved and tinted", {1, 1, 9.5f, 9}, {1, 1, 9.5f, 9}, {2, 2, 12, 12.5f}, {0, 0, kSize, kSize}, kEverywhere,
       {3, 2.5f}, {0.2f, 0.7f, 0.4f, 0.6f}},
  };
  std::vector<std::uint8_t> texels;
  // Sixteen white texels with alpha from 0 to 255 in steps of 17. Neighbours differ, so a program
  // that sampled at a slightly different place would give other bytes.
  for (int i = 0; i < 16; ++i) texels.insert(texels.end(), {255, 255, 255, static_cast<std::uint8_t>(i * 17)});
  for (const auto format : kTargets) {
    Fixture fx(format);
    ASSERT_TRUE(fx.device);
    const auto mask = fx.image_group(gpu::TextureFormat::Rgba8UnormSrgb, {4, 4}, texels);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(gpu::name_of(format)) + ", " + c.name);
      // The cases share one fixture per format, so each writes its own transform before drawing,
      // even when it uses the defaults.
      fx.set_transform(moved_transform(c.viewport_rect, c.viewport_bounds, c.shift));
      ImageInstance inst;
      const Vec4 q = ndc(c.quad);
      inst.positions = {Vec2{q[0], q[3]}, Vec2{q[2], q[3]}, Vec2{q[2], q[1]}, Vec2{q[0], q[1]}};
      inst.uv_max = {1, 1};
      inst.tint = c.tint;
      inst.rect = c.rect;
      inst.clip_rect = c.clip;
      const auto buf = fx.upload(std::vector<ImageInstance>{inst});
      // Both programs read the same buffer, mask and transform, and each render clears the target
      // first, so any difference comes from the program.
      const auto general = fx.draw_image(fx.set.alpha_mask, mask, buf);
      const auto square = fx.draw_image(fx.set.square_alpha_mask, mask, buf);
      EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();
      expect_square_draws_general(square, general);
    }
  }
}

TEST(ShaderPrograms, SquareMeshDrawsTheMeshPixelsWhereNoCornerIsRounded) {
  // Quads at fractional positions, opaque, translucent and shaded from
  // corner to corner, cut by the clip, the viewport's clip and the viewport
  // bounds, some edges on pixel centres and some a fraction of a pixel in
  // (where the edge ramp grades them). The two programs agree byte for byte.
  const Vec4 opaque{0.2f, 0.5f, 0.8f, 1};
  struct Case {
    const char* name;
    Vec4 quad, clip;
    std::array<Vec4, 4> colours;
    Vec4 viewport_rect{0, 0, kSize, kSize};
    Vec4 viewport_bounds = kEverywhere;
    Vec2 shift{};  // pixels, as a retained translation moves a batch
    // Says what the general program should produce: false for opaque quads that are uncut or cut
    // on pixel centres, true where a cut edge falls elsewhere or the colour is translucent.
    bool graded = true;  // some pixels are partly covered (the ramp, or the colour's alpha)
  } cases[] = {
      {"uncut", {2.3f, 1.7f, 13.6f, 12.2f}, kEverywhere, {opaque, opaque, opaque, opaque}, {0, 0, kSize, kSize},
       kEverywhere, {}, false},
      {"clip on pixel centres", {1, 1, 15, 15}, {4.5f, 3.5f, 10.5f, 9.5f}, {opaque, opaque, opaque, opaque},
       {0, 0, kSize, kSize}, kEverywhere, {}, false},
      {"clip a fraction in", {1, 1, 15, 15}, {3.2f, 2.7f, 11.9f, 12.4f}, {opaque, opaque, opaque, opaque}},
      {"translucent and shaded", {0.5f, 2, 14, 13.5f}, {2, 3, 13, 12.6f},
       {Vec4{1, 0, 0, 0.4f}, Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 0.7f}, Vec4{1, 1, 1, 0.2f}}},
      {"viewport clip", {0, 0, kSize, kSize}, kEverywhere, {opaque, opaque, opaque, opaque}, {3, 0.4f, 12.5f, 16}},
      {"viewport bounds", {0, 0, kSize, kSize}, kEverywhere, {opaque, opaque, opaque, opaque}, {0, 0, kSize, kSize},
       {0, 4.5f, 16, 12}},
      {"moved", {1, 1, 9.5f, 9}, {2, 2, 12, 12.5f}, {opaque, opaque, opaque, opaque}, {0, 0, kSize, kSize},
       kEverywhere, {3, 2.5f}},
  };
  for (const auto format : kTargets) {
    Fixture fx(format);
    ASSERT_TRUE(fx.device);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(gpu::name_of(format)) + ", " + c.name);
      fx.set_transform(moved_transform(c.viewport_rect, c.viewport_bounds, c.shift));
      const auto general = fx.draw_mesh_quad(fx.set.mesh, c.quad, c.colours, c.clip);
      const auto square = fx.draw_mesh_quad(fx.set.square_mesh, c.quad, c.colours, c.clip);
      EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();
      // Checked in both directions. A case meant to exercise the ramp must have partly covered
      // pixels, and one meant to have hard edges must have none, otherwise matching bytes would
      // prove less than the case claims.
      EXPECT_EQ(expect_square_draws_general(square, general).graded > 0, c.graded);
    }
  }
}

TEST(ShaderPrograms, OnlyTheMeshProgramRoundsAClippedMeshsCorners) {
  // Why a mesh clipped with a corner radius, or in a viewport with one,
  // keeps the mesh program: the square one paints the corner cut away.
  const Vec4 white{1, 1, 1, 1};
  struct Case {
    const char* name;
    // The first number is the top-left corner's radius. The corner comes from the mesh's own clip
    // in one case and from the viewport in the other.
    Vec4 clip_radius, viewport_radius;
  } cases[] = {{"clip corner", {6, 0, 0, 0}, {}}, {"viewport corner", {}, {6, 0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshTransform t = Fixture::default_transform();
    t.viewport_clip_radius = c.viewport_radius;
    Fixture fx(gpu::TextureFormat::Rgba8Unorm, t);
    ASSERT_TRUE(fx.device);
    const Vec4 clip{0, 0, kSize, kSize};
    const auto general = fx.draw_mesh_quad(fx.set.mesh, clip, {white, white, white, white}, clip, c.clip_radius);
    const auto square = fx.draw_mesh_quad(fx.set.square_mesh, clip, {white, white, white, white}, clip, c.clip_radius);
    // With a radius of 6 the corner's centre is (6, 6). The middle of pixel (1, 1) is 4.5 away on
    // each axis, about 6.36 in all, so it lies outside the arc.
    EXPECT_EQ(at(general, 1, 1), (Pixel{0, 0, 0, 0})) << "the rounded corner is cut away";
    EXPECT_EQ(at(square, 1, 1), (Pixel{255, 255, 255, 255}));
    // Away from the corner the two programs agree, so the rounding is what tells them apart.
    EXPECT_EQ(at(general, 8, 8), at(square, 8, 8));
  }
}

TEST(ShaderPrograms, OnlyTheAlphaMaskProgramRoundsAMaskedQuadsCorners) {
  // Why a quad with a corner radius anywhere keeps the general program: the
  // square one would paint the corner the radius cuts away.
  struct Case {
    const char* name;
    // A radius can come from the quad itself, from its clip or from the viewport. Each case sets
    // one of them, so a program that ignored any single source would fail.
    Vec4 radius, clip_radius, viewport_radius;
  } cases[] = {{"own corner", {6, 0, 0, 0}, {}, {}},
               {"clip corner", {}, {6, 0, 0, 0}, {}},
               {"viewport corner", {}, {}, {6, 0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshTransform t = Fixture::default_transform();
    t.viewport_clip_radius = c.viewport_radius;
    Fixture fx(gpu::TextureFormat::Rgba8Unorm, t);
    ASSERT_TRUE(fx.device);
    // A single texel at full coverage, so a missing corner can't be blamed on the mask.
    const auto mask = fx.image_group(gpu::TextureFormat::Rgba8UnormSrgb, {1, 1}, {255, 255, 255, 255});
    ImageInstance inst;
    const Vec4 q = ndc({0, 0, kSize, kSize});
    inst.positions = {Vec2{q[0], q[3]}, Vec2{q[2], q[3]}, Vec2{q[2], q[1]}, Vec2{q[0], q[1]}};
    inst.uv_max = {1, 1};
    inst.tint = {1, 1, 1, 1};
    inst.rect = {0, 0, kSize, kSize};
    inst.radius = c.radius;
    inst.clip_rect = {0, 0, kSize, kSize};
    inst.clip_radius = c.clip_radius;
    const auto buf = fx.upload(std::vector<ImageInstance>{inst});
    const auto general = fx.draw_image(fx.set.alpha_mask, mask, buf);
    const auto square = fx.draw_image(fx.set.square_alpha_mask, mask, buf);
    // Pixel (0, 0) is 5.5 from the corner's centre on each axis, about 7.8 in all, well beyond the
    // radius of 6.
    EXPECT_EQ(at(general, 0, 0), (Pixel{0, 0, 0, 0})) << "the rounded corner is cut away";
    EXPECT_EQ(at(square, 0, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(at(general, 8, 8), at(square, 8, 8));
  }
}

TEST(ShaderPrograms, GlyphAlphaMaskTintsCoverageFromTheRedChannel) {
  Fixture fx(gpu::TextureFormat::Rgba8Unorm);
  ASSERT_TRUE(fx.device);
  // Atlas texels: coverage 255 on the left column, 0 on the right.
  auto group = fx.image_group(gpu::TextureFormat::R8Unorm, {2, 1}, {255, 0});
  GlyphInstance g;
  // Two texels drawn onto two pixels: each pixel centre falls on a texel centre, so the linear
  // sampler doesn't mix the two coverages.
  Vec4 q = ndc({0, 0, 2, 1});
  g.positions = {Vec2{q[0], q[3]}, Vec2{q[2], q[3]}, Vec2{q[2], q[1]}, Vec2{q[0], q[1]}};
  g.uv_max = {1, 1};
  g.tint = {0, 1, 0, 1};
  // The glyph's own rectangle is the whole target and not the small quad, so it cuts nothing and
  // coverage alone decides the result.
  g.rect = {0, 0, kSize, kSize};
  g.clip_rect = {0, 0, kSize, kSize};
  auto buf = fx.upload(std::vector<GlyphInstance>{g});
  auto px = fx.draw_image(fx.set.glyph_alpha_mask, group, buf);
  // Full coverage gives the plain tint. Coverage 0 must leave the next pixel fully clear, alpha
  // included.
  expect_near(at(px, 0, 0), {0, 255, 0, 255});
  expect_near(at(px, 1, 0), {0, 0, 0, 0});
}

}  // namespace
}  // namespace qim::vantrel_renderer
