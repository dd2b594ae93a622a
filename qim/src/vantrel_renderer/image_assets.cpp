/*
 * Makes scene images drawable by giving each a texture view and bind group, either as a rectangle
 * in a shared page or as an entry of its own in the cache. Upload picks the route for each image
 * and stamps what it touches with the epoch; eviction then ages the cache and pages by those
 * stamps. Page slots are not freed one by one: space comes back when all the pages are reset
 * together. The cache map and its order list must hold the same ids, so entries leave through
 * remove, which updates both.
 */
#include "vantrel_renderer/image_assets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";

// A null `c` means metrics are off. The addition saturates, so a full counter stays at its maximum
// instead of wrapping to zero.
void count(ImageMixCounters* c, std::uint64_t ImageMixCounters::*field) {
  if (c) c->*field = sat_add(c->*field, std::uint64_t{1});
}
}  // namespace

// The limits are read through m_device because the parameter has already been moved from. This
// relies on the header declaring m_device before m_page_edge and m_max_dimension.
ImageAssets::ImageAssets(std::shared_ptr<gpu::Device> device, std::shared_ptr<gpu::BindGroupLayout> image_layout,
                         std::shared_ptr<gpu::Sampler> sampler)
    : m_device(std::move(device)),
      m_layout(std::move(image_layout)),
      m_sampler(std::move(sampler)),
      m_page_edge(page_edge_for(m_device->limits().max_texture_dimension_2d)),
      m_max_dimension(std::max(m_device->limits().max_texture_dimension_2d, 1u)) {}

// The width is the full page edge whatever `rows` is, so growing a page leaves its images' u
// coordinates valid.
std::shared_ptr<gpu::Texture> ImageAssets::page_texture(gpu::Device& device, std::uint32_t rows) {
  const std::uint32_t edge = page_edge_for(device.limits().max_texture_dimension_2d);
  // A copy source too: a page that grows copies its rows into its next texture.
  return device.create_texture({"qim image texture page",
                                {edge, std::clamp(rows, 1u, edge)},
                                gpu::TextureFormat::Rgba8UnormSrgb,
                                gpu::usage::kCopySrc | gpu::usage::kCopyDst | gpu::usage::kTextureBinding,
                                {}});
}

// A limit of 8192 gives 2048, 1024 gives 1024, and 0 gives 1.
std::uint32_t ImageAssets::page_edge_for(std::uint32_t max_texture_dimension) {
  return std::min(std::max(max_texture_dimension, 1u), 2048u);
}

// The group is tied to the view it was made with, so whoever replaces a page's view must call this
// again, as grow does.
std::shared_ptr<gpu::BindGroup> ImageAssets::bind(const std::shared_ptr<gpu::TextureView>& view) {
  return m_device->create_bind_group(
      {"qim linear image bind group", m_layout, {{0, nullptr, 0, 0, view}, {1, nullptr, 0, 0, nullptr, m_sampler}}});
}

void ImageAssets::upload(std::span<const ImageSource> images, std::uint64_t epoch,
                         const interop::ExternalTextureMap* textures, std::uint64_t context_id,
                         ImageMixCounters* counters) {
  for (const ImageSource& image : images) {
    if (!image.pixels) {
      upload_shared(image, epoch, textures, context_id);
      continue;
    }
    // Stream frames skip the pages because upload_stream overwrites the last frame's texture,
    // which needs a texture of its own.
    if (image.stream != 0) {
      upload_stream(image, epoch, counters);
      continue;
    }
    const std::uint32_t w = std::max(image.width, 1u), h = std::max(image.height, 1u);
    // The 3 is one border pixel on each side plus the page's unused first column or row. With an
    // edge of 2048, a width of 2045 still fits and 2046 gets its own texture.
    if (m_page_edge < sat_add(w, 3u) || m_page_edge < sat_add(h, 3u)) {
      count(counters, &ImageMixCounters::page_fail_too_large);
      upload_own(image, epoch, counters);
    } else if (image.pixels->empty()) {
      // Without pixels there is nothing to pack; upload_own makes a transparent texture, so the id
      // can still be drawn.
      count(counters, &ImageMixCounters::page_fail_empty_pixels);
      upload_own(image, epoch, counters);
    } else if (!upload_to_atlas(image, epoch, counters)) {
      upload_own(image, epoch, counters);
    }
  }
}

void ImageAssets::upload_shared(const ImageSource& image, std::uint64_t epoch,
                                const interop::ExternalTextureMap* textures, std::uint64_t context_id) {
  if (textures) {
    auto found = textures->find(image.shared_texture_id);
    if (found != textures->end() && found->second && found->second->owner_context == context_id) {
      auto it = m_cache.find(image.id);
      // The same shared texture object only needs a new stamp. A different object under the same
      // id falls through and is bound afresh.
      if (it != m_cache.end() && it->second.shared == found->second) {
        it->second.last_used = epoch;
        return;
      }
      // The old entry must go first: emplace would not overwrite it, and the order list would then
      // hold the id twice.
      remove(image.id);
      GpuImageEntry e;
      e.shared = found->second;
      e.view = found->second->view;
      e.bind_group = bind(found->second->view);
      e.size = {found->second->width, found->second->height};
      e.last_used = epoch;
      // Zero makes evict drop the entry as soon as a frame does not reference it, with no
      // retention period.
      e.retain = 0;
      m_cache.emplace(image.id, std::move(e));
      m_cache_order.push_back(image.id);
      return;
    }
  }
  // The texture is missing or belongs to another context, so any earlier binding is dropped and
  // cached() returns null for this id.
  remove(image.id);
}

ImageAtlasPage ImageAssets::make_page(std::uint64_t epoch) {
  ImageAtlasPage page;
  page.side = m_page_edge;
  page.rows = std::min(kFirstRows, m_page_edge);
  page.texture = page_texture(*m_device, page.rows);
  page.view = m_device->create_view(page.texture, {});
  page.bind_group = bind(page.view);
  page.last_used = epoch;
  return page;
}

// Doubles the height until it covers `bottom` or reaches the side: 64 rows with a bottom of 150
// become 128, then 256.
void ImageAssets::grow(std::size_t index, std::uint32_t bottom) {
  ImageAtlasPage& page = m_pages[index];
  std::uint32_t rows = std::max(page.rows, 1u);
  while (rows < bottom && rows < page.side) rows = std::min(sat_mul(rows, 2u), page.side);
  if (rows == page.rows) return;
  auto texture = page_texture(*m_device, rows);
  // The rows packed so far keep their place; the new rows start cleared, as
  // a whole page's did.
  gpu::CommandEncoder encoder("qim image page growth");
  // The copy is submitted while page.texture is still the old one, and before upload_to_atlas
  // writes the new image into the new texture.
  encoder.copy_texture_to_texture({page.texture, {0, 0}, texture, {0, 0}, {page.side, page.rows}});
  m_device->queue().submit({encoder.finish()});
  page.texture = std::move(texture);
  page.rows = rows;
  page.view = m_device->create_view(page.texture, {});
  page.bind_group = bind(page.view);
  const float t = static_cast<float>(rows);
  // Only v depends on the height. Texel rows 2 to 34 span 0.03125 to 0.53125 of 64 rows, but
  // 0.015625 to 0.265625 of 128. Working from the stored rows keeps rounding errors from building
  // up over several growths.
  for (auto& [id, entry] : m_atlas) {
    if (entry.page != index) continue;
    entry.rect[1] = static_cast<float>(entry.texel_rows[0]) / t;
    entry.rect[3] = static_cast<float>(entry.texel_rows[1]) / t;
  }
}

std::uint64_t ImageAssets::page_texture_bytes() const {
  std::uint64_t total = 0;
  for (const ImageAtlasPage& p : m_pages) total += std::uint64_t{p.side} * p.rows * 4;
  return total;
}

bool ImageAssets::upload_to_atlas(const ImageSource& image, std::uint64_t epoch, ImageMixCounters* counters) {
  auto known = m_atlas.find(image.id);
  // A placed id is taken as unchanged: its page is stamped and the pixels are not read, so new
  // content needs a new id.
  if (known != m_atlas.end() && known->second.page < m_pages.size()) {
    m_pages[known->second.page].last_used = epoch;
    count(counters, &ImageMixCounters::page_reuses);
    remove(image.id);
    return true;
  }
  const std::uint32_t w = std::max(image.width, 1u), h = std::max(image.height, 1u);
  const std::uint32_t pw = w + 2, ph = h + 2;

  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < m_pages.size() && !chosen; ++i) {
    ImageAtlasPage& p = m_pages[i];
    // First try the open shelf. Its height is not tested because it is the lowest one, so a taller
    // image can simply deepen it.
    if (p.side >= sat_add(p.cursor_x, pw) && p.side >= sat_add(p.shelf_y, ph)) {
      chosen = i;
    } else if (p.side >= sat_add(w, 3u) && p.side >= sat_add(sat_add(p.shelf_y, p.shelf_height), ph)) {
      // Close the shelf and open one below it. The space left at the right end of the closed shelf
      // is not used again.
      p.cursor_x = 1;
      p.shelf_y = sat_add(p.shelf_y, p.shelf_height);
      p.shelf_height = 0;
      chosen = i;
    }
  }
  if (!chosen) {
    if (m_pages.size() >= kMaxPages) {
      count(counters, &ImageMixCounters::page_fail_full);
      return false;
    }
    m_pages.push_back(make_page(epoch));
    chosen = m_pages.size() - 1;
  }
  // The texture must reach the shelf's new bottom before the write below. A 100x80 image on a
  // fresh page needs 1 + 82 = 83 rows, so 64 grow to 128.
  if (m_pages[*chosen].rows < sat_add(m_pages[*chosen].shelf_y, ph)) grow(*chosen, sat_add(m_pages[*chosen].shelf_y, ph));
  // The reference is taken only now because push_back above may move the pages; until then the
  // page is held by index.
  ImageAtlasPage& page = m_pages[*chosen];
  const std::uint32_t x = page.cursor_x, y = page.shelf_y;
  page.cursor_x = sat_add(page.cursor_x, pw);
  page.shelf_height = std::max(page.shelf_height, ph);
  page.last_used = epoch;

  // One pixel of border repeating the edge pixels, so linear filtering next
  // to the image's edge never reads a neighbour.
  const std::vector<std::uint8_t>& src = *image.pixels;
  std::vector<std::uint8_t> padded(std::size_t{pw} * ph * 4, 0);
  for (std::uint32_t py = 0; py < ph; ++py) {
    // The border rows repeat the nearest image row: for a height of 4, padded rows 0 to 5 read
    // source rows 0, 0, 1, 2, 3, 3. Columns work the same way.
    const std::uint32_t sy = std::min(py > 0 ? py - 1 : 0u, h - 1);
    for (std::uint32_t px = 0; px < pw; ++px) {
      const std::uint32_t sx = std::min(px > 0 ? px - 1 : 0u, w - 1);
      const std::size_t s = (std::size_t{sy} * w + sx) * 4;
      // A source shorter than its stated size leaves the remaining pixels transparent.
      if (s + 4 > src.size()) continue;
      std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(s), 4,
                  padded.begin() + static_cast<std::ptrdiff_t>((std::size_t{py} * pw + px) * 4));
    }
  }
  m_device->queue().write_texture(*page.texture, {x, y}, {pw, ph}, padded, 4 * pw);

  // u over the page's side, v over its texture's rows (see grow).
  const float side = static_cast<float>(page.side), rows = static_cast<float>(page.rows);
  // The entry covers the image without its border. For that 100x80 image at (1, 1), top is 2 and
  // bottom is 82, so v runs from 2/128 to 82/128.
  const std::uint32_t top = sat_add(y, 1u), bottom = sat_add(sat_add(y, 1u), h);
  m_atlas[image.id] = ImageAtlasEntry{
      *chosen,
      {static_cast<float>(sat_add(x, 1u)) / side, static_cast<float>(top) / rows,
       static_cast<float>(sat_add(sat_add(x, 1u), w)) / side, static_cast<float>(bottom) / rows},
      {top, bottom}};
  count(counters, &ImageMixCounters::page_uploads);
  // Drops any own or shared texture still cached under this id, now that the page holds the image.
  remove(image.id);
  return true;
}

void ImageAssets::upload_own(const ImageSource& image, std::uint64_t epoch, ImageMixCounters* counters) {
  auto it = m_cache.find(image.id);
  if (it != m_cache.end()) {
    it->second.last_used = epoch;
    return;
  }
  const std::uint32_t w = std::max(image.width, 1u), h = std::max(image.height, 1u);
  const std::uint32_t m = m_max_dimension;
  std::uint32_t nw = w, nh = h;
  if (w > m || h > m) {
    // One scale for both sides keeps the proportions: 8192x2048 with a limit of 4096 becomes
    // 4096x1024. The clamp below saves very thin images, as 16384x1 would otherwise round to a
    // height of 0.
    const float s = std::max(std::min(static_cast<float>(m) / static_cast<float>(w),
                                      static_cast<float>(m) / static_cast<float>(h)),
                             0.0001f);
    nw = static_cast<std::uint32_t>(std::clamp(std::round(static_cast<float>(w) * s), 1.0f, static_cast<float>(m)));
    nh = static_cast<std::uint32_t>(std::clamp(std::round(static_cast<float>(h) * s), 1.0f, static_cast<float>(m)));
    if (log::enabled(log::Level::Warn))
      log::warn(kTarget, fmt::format("Downscaling image id={} from {}x{} to {}x{} to satisfy GPU texture limits "
                                     "(max {}x{})",
                                     image.id, w, h, nw, nh, m, m));
  }
  // Always exactly width × height × 4 bytes: missing source pixels (an empty
  // image, a short buffer) stay transparent instead of being read past the end.
  const std::vector<std::uint8_t>& src = *image.pixels;
  std::vector<std::uint8_t> data(std::size_t{nw} * nh * 4, 0);
  const bool resample = nw != w || nh != h;
  for (std::uint32_t r = 0; r < nh; ++r) {
    // Nearest-pixel sampling without blending: halving the height reads rows 0, 2, 4 and so on.
    // The product is 64-bit so it cannot overflow, and the result stays below h because r is below
    // nh.
    const std::uint32_t sr = resample ? static_cast<std::uint32_t>(std::uint64_t{r} * h / nh) : r;
    for (std::uint32_t c = 0; c < nw; ++c) {
      const std::uint32_t sc = resample ? static_cast<std::uint32_t>(std::uint64_t{c} * w / nw) : c;
      const std::size_t s = (std::size_t{sr} * w + sc) * 4;
      if (s + 4 > src.size()) continue;
      std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(s), 4,
                  data.begin() + static_cast<std::ptrdiff_t>((std::size_t{r} * nw + c) * 4));
    }
  }
  GpuImageEntry e;
  e.texture = m_device->create_texture({"qim image texture",
                                        {nw, nh},
                                        gpu::TextureFormat::Rgba8UnormSrgb,
                                        gpu::usage::kCopyDst | gpu::usage::kTextureBinding,
                                        {}});
  m_device->queue().write_texture(*e.texture, {0, 0}, {nw, nh}, data, 4 * nw);
  e.view = m_device->create_view(e.texture, {});
  e.bind_group = bind(e.view);
  e.size = {nw, nh};
  e.texture_bytes = std::uint64_t{nw} * nh * 4;
  e.last_used = epoch;
  // One lets the entry outlive frames that do not draw it, until evict finds it too old or the
  // cache over its soft limit.
  e.retain = 1;
  m_cache.emplace(image.id, std::move(e));
  m_cache_order.push_back(image.id);
  count(counters, &ImageMixCounters::direct_uploads);
}

void ImageAssets::upload_stream(const ImageSource& image, std::uint64_t epoch, ImageMixCounters* counters) {
  if (auto known = m_cache.find(image.id); known != m_cache.end()) {
    known->second.last_used = epoch;
    return;
  }
  const auto last = m_stream_frames.find(image.stream);
  // Reuse sends the pixels straight to the texture, with no padding or scaling, so the size must
  // be within limits and the byte count exact. Other frames go through upload_own, which handles
  // both.
  const bool fits = image.width > 0 && image.height > 0 && image.width <= m_max_dimension &&
                    image.height <= m_max_dimension &&
                    image.pixels->size() == std::size_t{image.width} * image.height * 4;
  if (last != m_stream_frames.end() && fits) {
    auto held = m_cache.find(last->second);
    if (held != m_cache.end() && held->second.texture && held->second.size[0] == image.width &&
        held->second.size[1] == image.height) {
      // The new frame replaces the old one in place: the frames that drew the
      // old one are already submitted, and no later frame names its id.
      std::optional<GpuImageEntry> e = remove(last->second);
      m_device->queue().write_texture(*e->texture, {0, 0}, {image.width, image.height}, *image.pixels, 4 * image.width);
      e->last_used = epoch;
      // The entry moves to the new id with its view and bind group, which stay valid because the
      // texture is the same.
      m_cache.emplace(image.id, std::move(*e));
      m_cache_order.push_back(image.id);
      last->second = image.id;
      count(counters, &ImageMixCounters::direct_uploads);
      return;
    }
  }
  upload_own(image, epoch, counters);
  // Later frames of the stream now look for this texture. A previous frame that could not be
  // reused stays cached until evict removes it.
  m_stream_frames[image.stream] = image.id;
}

// The pointer lasts until the pages are reset, but grow can change the rectangle behind it, so
// coordinates should be read after uploading is done.
const ImageAtlasEntry* ImageAssets::atlas_entry(std::uint64_t id) const {
  auto it = m_atlas.find(id);
  return it == m_atlas.end() || it->second.page >= m_pages.size() ? nullptr : &it->second;
}

const GpuImageEntry* ImageAssets::cached(std::uint64_t id) const {
  auto it = m_cache.find(id);
  return it == m_cache.end() ? nullptr : &it->second;
}

// Hands the entry to the caller, which keeps its texture alive and lets upload_stream reuse it.
// The order list must contain the id, since erasing at its end would be undefined.
std::optional<GpuImageEntry> ImageAssets::remove(std::uint64_t id) {
  auto it = m_cache.find(id);
  if (it == m_cache.end()) return std::nullopt;
  GpuImageEntry e = std::move(it->second);
  m_cache.erase(it);
  m_cache_order.erase(std::find(m_cache_order.begin(), m_cache_order.end(), id));
  return e;
}

EvictionResult ImageAssets::evict(const std::unordered_set<std::uint64_t>& referenced, std::uint64_t epoch,
                                  std::uint64_t retention_epochs, std::uint64_t soft_limit) {
  // Stamping comes first, so the age tests below see everything this frame draws as current, pages
  // included.
  for (std::uint64_t id : referenced) {
    auto it = m_cache.find(id);
    if (it != m_cache.end()) it->second.last_used = epoch;
    auto placed = m_atlas.find(id);
    if (placed != m_atlas.end() && placed->second.page < m_pages.size()) m_pages[placed->second.page].last_used = epoch;
  }
  const std::size_t before = m_cache.size();

  // Ids are collected before removal because remove edits the order list being walked.
  std::vector<std::uint64_t> idle;
  for (std::uint64_t id : m_cache_order) {
    if (referenced.contains(id)) continue;
    const GpuImageEntry& e = m_cache.at(id);
    // An age equal to the retention limit still stays; only a greater one goes.
    if (e.retain != 1 || age_of(epoch, e.last_used) > retention_epochs) idle.push_back(id);
  }
  for (std::uint64_t id : idle) remove(id);

  // Referenced entries are not candidates, so the cache can remain above the limit when the frame
  // itself draws more images than that.
  if (m_cache.size() > soft_limit) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> candidates;  // id, age
    for (std::uint64_t id : m_cache_order) {
      const GpuImageEntry& e = m_cache.at(id);
      if (!referenced.contains(id) && e.retain == 1) candidates.emplace_back(id, age_of(epoch, e.last_used));
    }
    // Oldest first. With 12 entries and a limit of 10, the first two candidates go.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    const std::size_t wanted = m_cache.size() - soft_limit;
    for (std::size_t i = 0; i < candidates.size() && i < wanted; ++i) remove(candidates[i].first);
  }

  // Forgets streams whose last frame was just evicted, so the map does not keep growing as streams
  // end.
  std::erase_if(m_stream_frames, [&](const auto& frame) { return !m_cache.contains(frame.second); });

  EvictionResult result;
  result.removed = before - m_cache.size();
  // One recently used page keeps them all, because atlas entries refer to pages by index.
  if (!m_pages.empty() && std::all_of(m_pages.begin(), m_pages.end(), [&](const ImageAtlasPage& p) {
        return age_of(epoch, p.last_used) > retention_epochs;
      })) {
    m_pages.clear();
    m_atlas.clear();
    // A changed generation tells callers that page indices and rectangles obtained earlier no
    // longer hold.
    m_page_generation = sat_add(m_page_generation, std::uint64_t{1});
    result.pages_reset = true;
  }
  return result;
}

// Summed afresh on each call, so removing entries or moving them to another id needs no
// bookkeeping. Pages are counted separately by page_texture_bytes.
std::uint64_t ImageAssets::cached_texture_bytes() const {
  std::uint64_t total = 0;
  for (const auto& [id, entry] : m_cache) total += entry.texture_bytes;
  return total;
}

}  // namespace qim::vantrel_renderer
