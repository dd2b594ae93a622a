// The soft device's submissions: each render pass is drawn into its target
// at once, draw by draw, as the GPU backend replays the same commands; a
// large pass in bands of rows side by side.

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/soft/image_programs.h"
#include "vantrel_renderer/soft/mesh_program.h"
#include "vantrel_renderer/soft/pass_bands.h"
#include "vantrel_renderer/soft/rect_programs.h"
#include "vantrel_renderer/soft/soft_device.h"
#include "vantrel_renderer/soft/soft_pixels.h"

namespace qim::vantrel_renderer::soft {
namespace {

// The view's format is what gets translated, not its texture's, so the same bytes can be sampled
// either decoded from sRGB or raw. Formats without a case here are read as four bytes, red first,
// with no decoding.
TexelFormat texel_format(gpu::TextureFormat f) {
  switch (f) {
    case gpu::TextureFormat::R8Unorm: return TexelFormat::R8;
    case gpu::TextureFormat::Rgba8UnormSrgb: return TexelFormat::Rgba8Srgb;
    case gpu::TextureFormat::Bgra8Unorm: return TexelFormat::Bgra8;
    case gpu::TextureFormat::Bgra8UnormSrgb: return TexelFormat::Bgra8Srgb;
    default: return TexelFormat::Rgba8;
  }
}

// What the commands so far have set up for the next draw. Each replay of a pass or band fills its
// own, including its own `pixels` and the opaque colour remembered there, so bands on different
// threads share no such cache. `target` stays null until a pass with a usable area begins, and the
// draws test for that.
struct PassState {
  SoftTexture* target = nullptr;
  Target pixels;
  Bounds area;    // the pass's
  Bounds bounds;  // the area within the scissor
  const SoftPipeline* pipeline = nullptr;
  std::array<std::shared_ptr<gpu::BindGroup>, 2> groups;
  // Added to the offset in the group's own buffer entry; zero when the bind command carried none.
  std::array<std::uint32_t, 2> dynamic_offsets{};
  std::shared_ptr<gpu::Buffer> vertices, indices;
  std::uint64_t vertex_offset = 0, index_offset = 0;
};

// Boxes that don't meet give an empty box, not one of negative size: columns [0, 10) and [20, 30)
// first give left 20 and right 10, then right is raised to 20.
Bounds intersect(const Bounds& a, const Bounds& b) {
  Bounds r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The sums are made in 64 bits and capped at 2^30, so they neither wrap nor overflow an int32: x =
// 4294967295 with w = 2 gives a right edge of 1073741824, where a 32-bit sum would give 1.
Bounds bounds_of(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  const auto clamp = [](std::uint64_t v) { return static_cast<std::int32_t>(std::min<std::uint64_t>(v, 1u << 30)); };
  return {clamp(x), clamp(y), clamp(std::uint64_t{x} + w), clamp(std::uint64_t{y} + h)};
}

/// What the bound groups give a draw: the transform at the dynamic offset, and the texture and sampler.
DrawContext context_of(PassState& s) {
  DrawContext c;
  c.target = &s.pixels;
  c.bounds = s.bounds;
  c.blend = s.pipeline->descriptor().blend == gpu::BlendMode::StraightAlpha ? Blend::StraightAlpha : Blend::Premultiplied;
  // Only the groups the pipeline's layout has: a group bound for an earlier
  // pipeline with more stays bound but is not this one's.
  const auto& layout = s.pipeline->descriptor().layout;
  // A pipeline without a layout looks at both slots.
  const std::size_t groups = layout ? std::min(layout->descriptor().groups.size(), s.groups.size()) : s.groups.size();
  for (std::size_t g = 0; g < groups; ++g) {
    if (!s.groups[g]) continue;
    for (const gpu::BindGroupEntry& e : s.groups[g]->descriptor().entries) {
      if (e.buffer) {
        const auto& bytes = static_cast<const SoftBuffer&>(*e.buffer).bytes;
        const std::uint64_t at = e.offset + s.dynamic_offsets[g];
        // Testing `at` against the size first keeps the unsigned subtraction from wrapping. When a
        // whole transform doesn't fit, the default one stays; when several buffer entries fit, the
        // last one read wins.
        if (at <= bytes.size() && bytes.size() - at >= sizeof(MeshTransform))
          std::memcpy(&c.transform, bytes.data() + at, sizeof(MeshTransform));
      } else if (e.view) {
        const auto& t = static_cast<const SoftTexture&>(*e.view->texture());
        // The texels are borrowed, not copied, so the texture's storage must stay where it is
        // until the draw is done.
        c.texture = {t.texels.data(), t.descriptor().size.width, t.descriptor().size.height, texel_format(e.view->format())};
      } else if (e.sampler) {
        c.sampler.linear = e.sampler->descriptor().mag_filter == gpu::FilterMode::Linear;
      }
    }
  }
  return c;
}

/// `count` records of type T from the vertex buffer, starting at record `first`; fewer where it ends.
template <class T>
std::span<const T> records(const PassState& s, std::uint32_t first, std::uint32_t count, std::vector<T>& scratch) {
  // The result points into `scratch` and holds only until the next call with the same vector.
  // Clearing keeps the capacity, so later draws seldom allocate.
  scratch.clear();
  if (!s.vertices) return {};
  const auto& bytes = static_cast<const SoftBuffer&>(*s.vertices).bytes;
  const std::uint64_t begin = s.vertex_offset + std::uint64_t{first} * sizeof(T);
  if (begin >= bytes.size()) return {};
  // Only whole records count: with 100 bytes left and a record of 48, a request for 5 gives 2. The
  // early return above keeps the subtraction from wrapping.
  const std::uint64_t n = std::min<std::uint64_t>(count, (bytes.size() - begin) / sizeof(T));
  scratch.resize(n);
  // Copied out: the buffer's bytes need not be aligned for the record.
  if (n) std::memcpy(scratch.data(), bytes.data() + begin, n * sizeof(T));
  return scratch;
}

// One vector for each record type, so that draws of different programs don't overwrite or reshape
// each other's storage.
struct Scratch {
  std::vector<RoundedRectInstance> rects;
  std::vector<ImageInstance> images;
  std::vector<FilteredImageInstance> filtered;
  std::vector<GlyphInstance> glyphs;
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;
};

// The instance range picks the records to read from the vertex buffer; the context is built afresh
// for each draw because any command between two draws may have changed the state.
void draw(PassState& s, const gpu::Draw& d, Scratch& scratch) {
  if (!s.pipeline || !s.target || d.instance_count == 0) return;
  const DrawContext c = context_of(s);
  const std::uint32_t first = d.first_instance, n = d.instance_count;
  switch (s.pipeline->program) {
    case SoftProgram::RoundedRect:
      draw_rects(c, RectProgram::Main, records(s, first, n, scratch.rects));
      break;
    case SoftProgram::SolidRect:
      draw_rects(c, RectProgram::Solid, records(s, first, n, scratch.rects));
      break;
    case SoftProgram::RectangularSolid:
      draw_rects(c, RectProgram::RectangularSolid, records(s, first, n, scratch.rects));
      break;
    case SoftProgram::Decoration:
      draw_rects(c, RectProgram::Decoration, records(s, first, n, scratch.rects));
      break;
    case SoftProgram::Image:
      draw_images(c, ImageProgram::Rgba, records(s, first, n, scratch.images));
      break;
    case SoftProgram::AlphaMask:
      draw_images(c, ImageProgram::AlphaMask, records(s, first, n, scratch.images));
      break;
    case SoftProgram::SquareAlphaMask:
      draw_images(c, ImageProgram::SquareAlphaMask, records(s, first, n, scratch.images));
      break;
    case SoftProgram::FilteredImage:
      draw_filtered_images(c, records(s, first, n, scratch.filtered));
      break;
    case SoftProgram::GlyphRgba:
      draw_glyphs(c, GlyphProgram::Rgba, records(s, first, n, scratch.glyphs));
      break;
    case SoftProgram::GlyphAlphaMask:
      draw_glyphs(c, GlyphProgram::AlphaMask, records(s, first, n, scratch.glyphs));
      break;
    case SoftProgram::Mesh:
    case SoftProgram::None:
      break;  // meshes are drawn indexed
  }
}

void draw_indexed(PassState& s, const gpu::DrawIndexed& d, Scratch& scratch) {
  if (!s.pipeline || !s.target || s.pipeline->program != SoftProgram::Mesh || !s.indices || !s.vertices) return;
  const auto& index_bytes = static_cast<const SoftBuffer&>(*s.indices).bytes;
  // Indices are 16 bits wide, hence two bytes each: an offset of 100 and a first index of 6 start
  // at byte 112. The 64-bit factor keeps a large first index from wrapping.
  const std::uint64_t begin = s.index_offset + 2ull * d.first_index;
  if (begin >= index_bytes.size()) return;
  const std::uint64_t n = std::min<std::uint64_t>(d.index_count, (index_bytes.size() - begin) / 2);
  // Resized to exactly this draw's count, since draw_mesh is handed the whole vector and would
  // otherwise see indices left from a longer draw.
  scratch.indices.resize(n);
  if (n) std::memcpy(scratch.indices.data(), index_bytes.data() + begin, n * 2);
  const auto& vertex_bytes = static_cast<const SoftBuffer&>(*s.vertices).bytes;
  const std::uint64_t available =
      s.vertex_offset < vertex_bytes.size() ? (vertex_bytes.size() - s.vertex_offset) / sizeof(SceneVertex) : 0;
  // An index may name any vertex, so all those after the offset are copied, not just a range. The
  // cap comes before the narrowing to 32 bits, which could otherwise drop high bits of the count.
  const auto vertices = records(s, 0, static_cast<std::uint32_t>(std::min<std::uint64_t>(available, 1u << 30)), scratch.vertices);
  const DrawContext c = context_of(s);
  // Every instance draws the same mesh with the same context; the instance's number isn't passed
  // on.
  for (std::uint32_t i = 0; i < d.instance_count; ++i) draw_mesh(c, vertices, scratch.indices, d.base_vertex);
}

// Fills the pass's area within this band, whatever the scissor, and replaces the pixels: a
// translucent clear colour overwrites what was there instead of mixing with it.
void clear(PassState& s, const std::array<double, 4>& colour) {
  const auto unit = [&](int k) { return static_cast<float>(std::clamp(colour[static_cast<std::size_t>(k)], 0.0, 1.0)); };
  std::array<std::uint8_t, 4> bytes{};
  // Stored as a draw's colour is: blended over nothing, so an sRGB target
  // keeps the colour encoded.
  Target one{bytes.data(), 1, 1, false, s.pixels.srgb};
  // The destination bytes are all zero, so premultiplied blending leaves just the colour itself,
  // rounded and encoded as a draw's would be.
  blend(one, 0, 0, {unit(0), unit(1), unit(2), unit(3)}, Blend::Premultiplied);
  // The one-pixel target is red first, so red and blue trade places for a target stored blue
  // first.
  if (s.pixels.bgra) std::swap(bytes[0], bytes[2]);
  for (std::int32_t y = s.area.top; y < s.area.bottom; ++y) {
    std::uint8_t* row =
        s.pixels.pixels + (static_cast<std::size_t>(y) * s.pixels.width + static_cast<std::size_t>(s.area.left)) * 4;
    for (std::int32_t x = s.area.left; x < s.area.right; ++x, row += 4) std::memcpy(row, bytes.data(), 4);
  }
}

// A copy that doesn't fit in both textures is dropped whole, not trimmed to the part that does.
void copy_texture(const gpu::CopyTextureToTexture& c) {
  if (!c.source || !c.destination) return;
  auto& from = static_cast<SoftTexture&>(*c.source);
  auto& to = static_cast<SoftTexture&>(*c.destination);
  const gpu::Extent fs = from.descriptor().size, ts = to.descriptor().size;
  const std::uint32_t bpp = gpu::bytes_per_pixel(from.descriptor().format);
  // The formats may differ as long as their texels are equally wide: bytes are moved as they are,
  // with no conversion between encodings or channel orders.
  if (bpp != gpu::bytes_per_pixel(to.descriptor().format)) return;
  if (std::uint64_t{c.source_origin.x} + c.size.width > fs.width || std::uint64_t{c.source_origin.y} + c.size.height > fs.height ||
      std::uint64_t{c.destination_origin.x} + c.size.width > ts.width ||
      std::uint64_t{c.destination_origin.y} + c.size.height > ts.height)
    return;
  for (std::uint32_t y = 0; y < c.size.height; ++y)
    std::memmove(to.texels.data() + ((std::size_t{c.destination_origin.y} + y) * ts.width + c.destination_origin.x) * bpp,
                 from.texels.data() + ((std::size_t{c.source_origin.y} + y) * fs.width + c.source_origin.x) * bpp,
                 std::size_t{c.size.width} * bpp);
}

/// The pixels a pass draws, within its target; none for a target the
/// programs cannot draw into.
std::optional<Bounds> pass_area(const gpu::BeginRenderPass& c) {
  // Target and the blending assume four bytes a pixel, so a view of another width gets no area and
  // its pass draws nothing.
  if (!c.target || gpu::bytes_per_pixel(c.target->format()) != 4) return std::nullopt;
  const gpu::Extent size = c.target->texture()->descriptor().size;
  const Bounds whole = bounds_of(0, 0, size.width, size.height);
  return c.area ? intersect(bounds_of(c.area->x, c.area->y, c.area->width, c.area->height), whole) : whole;
}

/// Replays one render pass (`pass` starts with its BeginRenderPass) on the
/// pixels of rows `top` to `bottom` (excluded) alone.
void replay_pass(std::span<const gpu::Command> pass, std::int32_t top, std::int32_t bottom) {
  // Kept by each thread: the records' copies grow once, not every pass.
  thread_local Scratch scratch;
  // Starts empty for every pass and band, so nothing bound in one pass carries over into the next.
  PassState s;
  for (const gpu::Command& command : pass) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, gpu::BeginRenderPass>) {
            const std::optional<Bounds> area = pass_area(c);
            // Leaves only this visit; the later commands are still gone through, but with a null
            // target their draws do nothing.
            if (!area) return;
            s.target = static_cast<SoftTexture*>(c.target->texture().get());
            const gpu::Extent size = s.target->descriptor().size;
            const gpu::TextureFormat f = c.target->format();
            s.pixels = {s.target->texels.data(), size.width, size.height,
                        f == gpu::TextureFormat::Bgra8Unorm || f == gpu::TextureFormat::Bgra8UnormSrgb, gpu::is_srgb(f)};
            // The pass's columns, but only this band's rows: an area of rows 10 to 110 replayed
            // for 35 to 60 keeps 35 to 60. Clears and draws both stay within it, which is what
            // lets bands run side by side.
            s.area = intersect(*area, Bounds{area->left, top, area->right, bottom});
            s.bounds = s.area;
            if (c.clear) clear(s, *c.clear);
          } else if constexpr (std::is_same_v<C, gpu::SetPipeline>) {
            // The casts to the soft types here and in the draws are unchecked, so the commands may
            // only hold objects made by the soft device.
            s.pipeline = static_cast<const SoftPipeline*>(c.pipeline.get());
          } else if constexpr (std::is_same_v<C, gpu::SetBindGroup>) {
            if (c.index < s.groups.size()) {
              s.groups[c.index] = c.group;
              s.dynamic_offsets[c.index] = c.dynamic_offset.value_or(0);
            }
          } else if constexpr (std::is_same_v<C, gpu::SetVertexBuffer>) {
            s.vertices = c.buffer;
            s.vertex_offset = c.offset;
          } else if constexpr (std::is_same_v<C, gpu::SetIndexBuffer>) {
            s.indices = c.buffer;
            s.index_offset = c.offset;
          } else if constexpr (std::is_same_v<C, gpu::SetScissor>) {
            // Cut from the pass's area, not from the previous scissor, so a later, larger scissor
            // widens the drawn region again, yet never past the band.
            s.bounds = intersect(bounds_of(c.x, c.y, c.width, c.height), s.area);
          } else if constexpr (std::is_same_v<C, gpu::Draw>) {
            draw(s, c, scratch);
          } else if constexpr (std::is_same_v<C, gpu::DrawIndexed>) {
            draw_indexed(s, c, scratch);
          }
        },
        command);
  }
}

// A band under this many rows costs more in going over the pass's draws
// than it saves, and a pass under this many pixels is drawn whole.
constexpr std::int32_t kBandRows = 16;
constexpr std::int64_t kBandedPixels = 32 * 1024;

// `pass` must start with its BeginRenderPass, or the std::get throws. With 8 threads, 800 rows
// would make 50 bands of 16 but are held to 32; 100 rows make 6. A wide pass of under 16 rows
// gives zero, raised to one, and is drawn whole.
void draw_pass(std::span<const gpu::Command> pass, PassBands* bands) {
  const std::optional<Bounds> area = pass_area(std::get<gpu::BeginRenderPass>(pass.front()));
  if (!area || empty(*area)) return;
  const std::int32_t rows = area->bottom - area->top;
  const std::int64_t pixels = std::int64_t{rows} * (area->right - area->left);
  // More bands than threads, so a thread that finishes early takes another.
  const std::uint32_t count =
      !bands || bands->threads() <= 1 || pixels < kBandedPixels
          ? 1u
          : static_cast<std::uint32_t>(std::clamp<std::int64_t>(rows / kBandRows, 1, std::int64_t{bands->threads()} * 4));
  if (count == 1) {
    replay_pass(pass, area->top, area->bottom);
    return;
  }
  // The lambda refers to locals of this function, so `run` has to finish every band before it
  // returns.
  bands->run(count, [&](std::uint32_t band) {
    const auto row = [&](std::uint32_t k) {
      // One band's end is computed exactly as the next one's start, so no row is skipped or drawn
      // twice: 100 rows in 6 bands split at 0, 16, 33, 50, 66, 83 and 100. The product is taken in
      // 64 bits.
      return area->top + static_cast<std::int32_t>(std::int64_t{rows} * k / count);
    };
    // Each band goes through all the pass's commands in order, so overlapping draws stack the same
    // way in every row.
    replay_pass(pass, row(band), row(band + 1));
  });
}

}  // namespace

// Passes and copies run strictly in list order, so a copy after a pass sees its finished pixels.
// Without `bands`, everything is drawn on the calling thread.
void replay(const gpu::CommandBuffer& commands, PassBands* bands) {
  const std::vector<gpu::Command>& list = commands.commands;
  for (std::size_t i = 0; i < list.size();) {
    if (std::holds_alternative<gpu::BeginRenderPass>(list[i])) {
      // A pass beginning at 2 and ending at 7 hands over commands 2 to 6 and resumes at 8. One
      // that is never ended runs to the end of the list.
      std::size_t end = i + 1;
      while (end < list.size() && !std::holds_alternative<gpu::EndRenderPass>(list[end])) ++end;
      draw_pass(std::span<const gpu::Command>(list.data() + i, end - i), bands);
      i = end + 1;
      continue;
    }
    // Outside a pass only copies do anything; state set there is not a pass's.
    if (const auto* copy = std::get_if<gpu::CopyTextureToTexture>(&list[i])) copy_texture(*copy);
    ++i;
  }
}

}  // namespace qim::vantrel_renderer::soft
