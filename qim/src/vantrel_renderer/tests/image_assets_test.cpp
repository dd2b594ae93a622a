/*
 * Uploads images by epoch and checks whether each lands in a shared page or gets a texture of its
 * own, then how eviction retires both kinds. Upload feeds the pages and the cache; evict takes the
 * ids drawn, the current epoch, a retention length and a soft limit on cache entries. Epochs are
 * plain numbers chosen by the tests, so ageing needs no waiting. The journal shows which textures
 * were created and how many bytes were written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/image_assets.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

// The device is created in the constructor body because its texture limit must be set first.
// Counters add up over all uploads made through the helper, which passes no external textures and
// uses render context 1.
struct Assets {
  std::shared_ptr<gpu::recording::Journal> journal = std::make_shared<gpu::recording::Journal>();
  std::shared_ptr<gpu::Device> device;
  std::unique_ptr<ImageAssets> assets;
  ImageMixCounters counters;
  explicit Assets(std::uint32_t max_dimension = 8192) {
    gpu::Limits limits;
    limits.max_texture_dimension_2d = max_dimension;
    device = gpu::recording::create_device(journal, limits);
    assets = std::make_unique<ImageAssets>(device, device->create_bind_group_layout({"qim image bind group layout"}),
                                           device->create_sampler({"qim linear image sampler"}));
  }
  void upload(std::vector<ImageSource> images, std::uint64_t epoch = 1) {
    assets->upload(images, epoch, nullptr, 1, &counters);
  }
};

// Four bytes per pixel; the 0 after the pixels means no external texture is referenced.
ImageSource image(std::uint64_t id, std::uint32_t w, std::uint32_t h) {
  return {id, std::make_shared<std::vector<std::uint8_t>>(std::size_t{w} * h * 4, 7), 0, w, h};
}

TEST(ImageAssets, SmallImagesShareAShelfAtOneAndOneHundredThree) {
  Assets a;
  a.upload({image(1, 100, 20), image(2, 50, 30)});
  ASSERT_EQ(a.assets->pages().size(), 1u);
  // u over the page's side, v over the rows its texture holds so far.
  const float s = 2048.0f, t = 64.0f;
  EXPECT_EQ(a.assets->pages()[0].rows, 64u);
  // The first padded cell covers x 1 to 103, so the second starts at 103 and its pixels at 104.
  // The taller image sets the shelf height: 30 + 2 = 32.
  EXPECT_EQ(a.assets->atlas_entry(1)->rect, (std::array<float, 4>{2 / s, 2 / t, 102 / s, 22 / t}));
  EXPECT_EQ(a.assets->atlas_entry(2)->rect, (std::array<float, 4>{104 / s, 2 / t, 154 / s, 32 / t}));
  EXPECT_EQ(a.assets->pages()[0].shelf_height, 32u);
  EXPECT_EQ(a.counters.page_uploads, 2u);
  // The padded upload: (100 + 2) × (20 + 2) pixels, then (50 + 2) × (30 + 2).
  auto calls = a.journal->calls();
  std::vector<std::uint64_t> writes;
  for (const auto& c : calls)
    if (c.kind == CallKind::WriteTexture) writes.push_back(c.amount);
  EXPECT_EQ(writes, (std::vector<std::uint64_t>{102 * 22 * 4, 52 * 32 * 4}));
}

TEST(ImageAssets, ImagesReachingThePageEdgeTakeTheirOwnTexture) {
  struct Case {
    std::uint32_t w, h;
    // With a margin of 1 and two padding texels, 2045 ends exactly at 2048 while 2046 would reach
    // 2049. The same bound holds for height.
    bool in_atlas;
  } cases[] = {{2045, 10, true}, {2046, 10, false}, {10, 2046, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Assets a;
    a.upload({image(9, c.w, c.h)});
    // An image is found in exactly one of the two places, never both.
    EXPECT_EQ(a.assets->atlas_entry(9) != nullptr, c.in_atlas);
    EXPECT_EQ(a.assets->cached(9) != nullptr, !c.in_atlas);
  }
}

TEST(ImageAssets, AStreamsFrameTakesOverTheTextureOfItsLastFrame) {
  Assets a;
  const auto frame = [](std::uint64_t id, std::uint32_t w, std::uint32_t h) {
    ImageSource s = image(id, w, h);
    // A non-zero stream ties frames with different image ids together, which lets a later frame
    // inherit the texture.
    s.stream = 40;
    return s;
  };
  a.upload({frame(1, 30, 20)}, 1);
  ASSERT_TRUE(a.assets->cached(1));
  const auto texture = a.assets->cached(1)->texture;
  EXPECT_EQ(a.assets->atlas_entry(1), nullptr) << "a stream never packs into a page, which would fill with old frames";

  a.upload({frame(2, 30, 20)}, 2);
  EXPECT_EQ(a.journal->count(CallKind::CreateTexture), 1u);
  // Both frames were written in full, 2400 bytes each, into the one texture created. The cache
  // entry moved from id 1 to id 2, so the old id no longer resolves.
  EXPECT_EQ(a.journal->total(CallKind::WriteTexture), 2u * 30 * 20 * 4);
  EXPECT_EQ(a.assets->cached(1), nullptr);
  ASSERT_TRUE(a.assets->cached(2));
  EXPECT_EQ(a.assets->cached(2)->texture, texture);
  EXPECT_EQ(a.assets->cache_size(), 1u);

  a.upload({frame(2, 30, 20)}, 3);  // the same frame again is not written again
  EXPECT_EQ(a.journal->count(CallKind::WriteTexture), 2u);

  a.upload({frame(3, 31, 20)}, 4);  // another size needs a texture of its own
  EXPECT_EQ(a.journal->count(CallKind::CreateTexture), 2u);
  ASSERT_TRUE(a.assets->cached(3));
  EXPECT_NE(a.assets->cached(3)->texture, texture);

  // Once evicted, the stream's next frame starts afresh.
  a.assets->evict({}, 5000, 1200, 256);
  EXPECT_EQ(a.assets->cache_size(), 0u);
  // This frame has the same size as the evicted one, so a third texture shows that eviction also
  // ended the stream's claim on the old one.
  a.upload({frame(4, 31, 20)}, 5001);
  EXPECT_EQ(a.journal->count(CallKind::CreateTexture), 3u);
  ASSERT_TRUE(a.assets->cached(4));
}

TEST(ImageAssets, EmptyPixelBufferGetsAFullyWrittenOneByOneTexture) {
  Assets a;
  // A present but empty buffer with zero dimensions still yields a usable entry: one pixel, four
  // bytes written, and a count under empty pixels.
  a.upload({ImageSource{5, std::make_shared<std::vector<std::uint8_t>>(), 0, 0, 0}});
  ASSERT_TRUE(a.assets->cached(5));
  EXPECT_EQ(a.assets->cached(5)->size, (std::array<std::uint32_t, 2>{1, 1}));
  EXPECT_EQ(a.counters.page_fail_empty_pixels, 1u);
  EXPECT_EQ(a.journal->total(CallKind::WriteTexture), 4u);
}

TEST(ImageAssets, ImagesBeyondTheDeviceLimitAreDownscaledWithAWarning) {
  std::vector<std::string> warnings;
  log::set_sink([&](const log::Record& r) { warnings.emplace_back(r.message); });
  Assets a(4096);
  a.upload({image(77, 5000, 2500)});
  // The sink refers to a local vector, so it is removed before the first ASSERT, which could
  // return early and leave it dangling.
  log::set_sink({});
  ASSERT_TRUE(a.assets->cached(77));
  // The scale is 4096 / 5000 = 0.8192, and 2500 × 0.8192 = 2048, so the aspect ratio is kept.
  EXPECT_EQ(a.assets->cached(77)->size, (std::array<std::uint32_t, 2>{4096, 2048}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Downscaling image id=77 from 5000x2500 to 4096x2048 to satisfy GPU texture limits (max 4096x4096)");
}

TEST(ImageAssets, WithEightFullPagesANewImageGetsItsOwnTexture) {
  Assets a;
  std::vector<ImageSource> big;
  // Each 2040-pixel square occupies a 2042-texel cell and ends at 2043. The 5 columns left can't
  // hold the 12 that a 10-pixel image needs, so every square takes a page to itself.
  for (std::uint64_t i = 0; i < 8; ++i) big.push_back(image(100 + i, 2040, 2040));
  a.upload(big);
  EXPECT_EQ(a.assets->pages().size(), 8u);
  a.upload({image(1, 10, 10)});
  EXPECT_EQ(a.counters.page_fail_full, 1u);
  EXPECT_TRUE(a.assets->cached(1));
}

TEST(ImageAssets, AnImageAlreadyPlacedCostsNoUpload) {
  Assets a;
  a.upload({image(1, 10, 10)});
  a.journal->clear();
  a.upload({image(1, 10, 10)}, 2);
  EXPECT_EQ(a.journal->count(CallKind::WriteTexture), 0u);
  EXPECT_EQ(a.counters.page_reuses, 1u);
  // Reuse still stamps the page with the new epoch; without that, a page in constant use would
  // look idle to evict.
  EXPECT_EQ(a.assets->pages()[0].last_used, 2u);
}

TEST(ImageAssets, SharedTexturesBindOnlyForThisRenderContext) {
  Assets a;
  auto view = a.device->create_view(a.device->create_texture({"shared", {4, 4}}), {});
  // The last field is the owning render context. The upload runs as context 1, so the texture
  // owned by context 2 gets no cache entry.
  interop::ExternalTextureMap textures{
      {10, std::make_shared<interop::SharedTexture>(interop::SharedTexture{view, 4, 4, 1})},
      {11, std::make_shared<interop::SharedTexture>(interop::SharedTexture{view, 4, 4, 2})}};
  std::vector<ImageSource> images{{1, nullptr, 10, 4, 4}, {2, nullptr, 11, 4, 4}};
  a.assets->upload(images, 1, &textures, 1, nullptr);
  ASSERT_TRUE(a.assets->cached(1));
  // Zero retention means the entry gets no grace period once it stops being drawn.
  EXPECT_EQ(a.assets->cached(1)->retain, 0);
  EXPECT_FALSE(a.assets->cached(2));
  // The texture disappears from the next scene: the entry goes.
  interop::ExternalTextureMap none;
  a.assets->upload(std::span(images).first(1), 2, &none, 1, nullptr);
  EXPECT_FALSE(a.assets->cached(1));
}

TEST(ImageAssets, RetainedImageIsEvictedOnlyAfterItsRetentionEpochs) {
  Assets a;
  a.upload({image(1, 3000, 10)}, 0);  // own texture, retained
  // Uploaded at epoch 0 with a retention of 1200, the image survives an age of exactly 1200 and
  // goes at 1201.
  for (std::uint64_t epoch : {1ull, 1200ull}) {
    a.assets->evict({}, epoch, 1200, 256);
    EXPECT_TRUE(a.assets->cached(1)) << epoch;
  }
  auto r = a.assets->evict({}, 1201, 1200, 256);
  EXPECT_EQ(r.removed, 1u);
  EXPECT_FALSE(a.assets->cached(1));
}

TEST(ImageAssets, DrawnImagesSurviveAndUnretainedOnesGoWhenNotDrawn) {
  Assets a;
  auto view = a.device->create_view(a.device->create_texture({"shared", {4, 4}}), {});
  interop::ExternalTextureMap textures{
      {10, std::make_shared<interop::SharedTexture>(interop::SharedTexture{view, 4, 4, 1})}};
  std::vector<ImageSource> shared{{2, nullptr, 10, 4, 4}};
  a.assets->upload(shared, 0, &textures, 1, nullptr);
  a.upload({image(1, 3000, 10)}, 0);
  // Being drawn outweighs age: both entries are 5000 epochs old here and stay. One epoch later the
  // undrawn shared texture goes at once.
  a.assets->evict({1, 2}, 5000, 1200, 256);
  EXPECT_TRUE(a.assets->cached(1));
  EXPECT_TRUE(a.assets->cached(2));
  a.assets->evict({1}, 5001, 1200, 256);
  EXPECT_TRUE(a.assets->cached(1));
  EXPECT_FALSE(a.assets->cached(2));
}

TEST(ImageAssets, SoftLimitRemovesOnlyUnreferencedRetainedEntriesOldestFirst) {
  Assets a;
  std::vector<ImageSource> images;
  // A width of 3000 exceeds a page, so all thirty become separate cache entries.
  for (std::uint64_t i = 0; i < 30; ++i) images.push_back(image(i, 3000, 1));
  a.assets->upload(images, 0, nullptr, 1, nullptr);
  // Ids 0..4 are older (touched at epoch 1); 5..9 at epoch 2; 10..29 drawn now.
  std::unordered_set<std::uint64_t> old_ids{0, 1, 2, 3, 4}, mid{5, 6, 7, 8, 9}, drawn;
  for (std::uint64_t i = 10; i < 30; ++i) drawn.insert(i);
  // Passing an id as drawn also refreshes its last-use epoch, which is how the three age groups
  // are built.
  a.assets->evict([&] { auto s = old_ids; s.insert(mid.begin(), mid.end()); s.insert(drawn.begin(), drawn.end()); return s; }(), 1, 1200, 256);
  std::unordered_set<std::uint64_t> recent = mid;
  recent.insert(drawn.begin(), drawn.end());
  a.assets->evict(recent, 2, 1200, 256);
  // 30 − 23 = 7 must go: the five from epoch 1, then two of the five from epoch 2. Equal epochs
  // are settled by the lower id, so 5 and 6 go and 7 stays. No entry is near the 1200-epoch
  // retention.
  auto r = a.assets->evict(drawn, 3, 1200, 23);  // 30 entries, 7 wanted out
  EXPECT_EQ(r.removed, 7u);
  for (std::uint64_t i = 0; i < 5; ++i) EXPECT_FALSE(a.assets->cached(i)) << i;
  EXPECT_FALSE(a.assets->cached(5));
  EXPECT_FALSE(a.assets->cached(6));
  EXPECT_TRUE(a.assets->cached(7));
  for (std::uint64_t i : drawn) EXPECT_TRUE(a.assets->cached(i));
  // Referenced entries are never removed, so the cache may stay above the limit.
  a.assets->evict(drawn, 4, 1200, 5);
  // Ids 7, 8 and 9 were the last undrawn entries; the twenty drawn ones remain despite a limit of
  // 5.
  EXPECT_EQ(a.assets->cache_size(), 20u);
}

TEST(ImageAssets, PagesAreReleasedOnlyWhenEveryPageIsIdle) {
  Assets a;
  // Two 2000-pixel squares can't share a page, so each page carries its own last-use epoch, 0 and
  // 4000.
  a.upload({image(1, 2000, 2000)}, 0);
  a.upload({image(2, 2000, 2000)}, 4000);
  // The first page has been idle for 5000 epochs, but the second for only 1000, which keeps both.
  // At 5201 the second reaches 1201 and all pages go together, raising the generation so that old
  // placements can be recognised as stale.
  auto r = a.assets->evict({}, 5000, 1200, 256);
  EXPECT_FALSE(r.pages_reset);
  EXPECT_EQ(a.assets->pages().size(), 2u);
  r = a.assets->evict({}, 5201, 1200, 256);
  EXPECT_TRUE(r.pages_reset);
  EXPECT_TRUE(a.assets->pages().empty());
  EXPECT_EQ(a.assets->atlas_entry(1), nullptr);
  EXPECT_EQ(a.assets->page_generation(), 1u);
}

}  // namespace
}  // namespace qim::vantrel_renderer
