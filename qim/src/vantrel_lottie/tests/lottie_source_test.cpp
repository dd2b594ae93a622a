/*
 * Feeds small Lottie documents, written as JSON strings, to the source and checks the metadata,
 * pixels, cache and error texts that come back. Most cases run the same path: solid_layer makes a
 * layer, document wraps it, frames_for_size renders it and centre_pixel reads one point of a
 * frame. Those cases build their own LottieSource, so no cached set passes from one to another.
 * The carried star and the error log are process-wide instead, so their cases must hold when run
 * again in the same process.
 */
#include <gtest/gtest.h>

#include <string>

#include "vantrel_lottie/lottie_source.h"

namespace qim::vantrel_lottie {
namespace {

// A square shape layer filling the whole document in one colour while
// [ip, op) of the layer holds; frames of the document outside it stay empty.
std::string solid_layer(int index, const char* rgb, double ip, double op, const std::string& extra = "",
                        int side = 100) {
  // The rectangle is centred on (50, 50), so the default side of 100 covers 0 to 100 on both axes;
  // in a larger document it fills only the top left part. `rgb` is three comma-separated numbers
  // from 0 to 1. `extra` is spliced in after the out point and must begin with its own comma.
  return R"({"ddd":0,"ind":)" + std::to_string(index) + R"(,"ty":4,"nm":"l","sr":1,"ao":0,"st":0,"bm":0,"ip":)" +
         std::to_string(ip) + R"(,"op":)" + std::to_string(op) + extra +
         R"(,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[50,50,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},)"
         R"("shapes":[{"ty":"gr","it":[{"ty":"rc","d":1,"p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[)" + std::to_string(side) + "," +
         std::to_string(side) + R"(]},"r":{"a":0,"k":0}},)"
         R"({"ty":"fl","c":{"a":0,"k":[)" + rgb + R"(,1]},"o":{"a":0,"k":100},"r":1},)"
         R"({"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}]})";
}

std::string document(double ip, double op, const std::string& layers, const std::string& assets = "[]",
                     int w = 100, int h = 100) {
  // `layers` goes inside brackets written here, so several layers are joined with commas, while
  // `assets` must bring its own brackets. The frame rate is fixed at 30.
  return R"({"v":"5.7.4","fr":30,"ip":)" + std::to_string(ip) + R"(,"op":)" + std::to_string(op) + R"(,"w":)" +
         std::to_string(w) + R"(,"h":)" + std::to_string(h) + R"(,"nm":"t","ddd":0,"assets":)" + assets +
         R"(,"layers":[)" + layers + "]}";
}

std::array<std::uint8_t, 4> centre_pixel(const vantrel_image::RgbaImage& image) {
  // Four bytes per pixel, row by row: in a 16 × 16 image the centre is pixel (8, 8), at byte (8 *
  // 16 + 8) * 4 = 544.
  const std::size_t at = (std::size_t(image.height / 2) * image.width + image.width / 2) * 4;
  const auto& p = *image.pixels;
  return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

int largest_difference(const vantrel_image::RgbaImage& a, const vantrel_image::RgbaImage& b) {
  int most = 0;
  // The bytes are subtracted as ints, so 3 against 5 gives 2 and does not wrap. The loop runs over
  // the size of `a`, so both images must have the same size.
  for (std::size_t i = 0; i < a.pixels->size(); ++i) most = std::max(most, std::abs(int((*a.pixels)[i]) - (*b.pixels)[i]));
  return most;
}

TEST(LottieQuantise, SidesSnapToEightsAndStayInRange) {
  // 12 lies halfway between 8 and 16 and goes up. 65532 would round to 65536, which no longer fits
  // 16 bits, so it stops at 65535.
  const std::pair<std::uint32_t, std::uint16_t> cases[] = {
      {0, 1}, {1, 1}, {8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 16}, {19, 16}, {100, 104}, {40, 40},
      {65535, 65535}, {70000, 65535}, {65532, 65535},
  };
  for (const auto& [side, expected] : cases) EXPECT_EQ(lottie_quantise_side(side), expected) << side;
}

TEST(LottieSource, MetadataReadsTheDocumentAndKeepsAFailure) {
  const std::string json = document(0.5, 12, solid_layer(1, "1,0,0", 0, 12), "[]", 0, 40);
  const LottieSource source("fixture", json);
  // std::get throws when the variant holds the error text, so unreadable metadata ends the case
  // here.
  const auto& meta = std::get<LottieMetadata>(source.metadata());
  EXPECT_EQ(meta.width, 1u);  // a zero width counts as one
  EXPECT_EQ(meta.height, 40u);
  EXPECT_FLOAT_EQ(meta.frame_rate, 30.0f);
  EXPECT_FLOAT_EQ(meta.in_point, 0.5f);

  const LottieSource broken("broken", "{not json");
  EXPECT_TRUE(std::holds_alternative<std::string>(broken.metadata()));
  // A source whose metadata failed must also refuse to render.
  EXPECT_FALSE(broken.frames_for_size(16, 16).has_value());
}

TEST(LottieSource, FrameSetCoversTheRangeInDocumentFrameNumbers) {
  // Red only on frame 10, blue from 11 on: the rasteriser's own frame
  // numbering starts at the in point and must be mapped onto ours.
  const std::string json = document(10, 13, solid_layer(1, "1,0,0", 10, 11) + "," + solid_layer(2, "0,0,1", 11, 13));
  const LottieSource source("fixture", json);
  const auto frames = source.frames_for_size(16, 16);
  ASSERT_TRUE(frames.has_value()) << frames.error().message;
  const LottieFrames& set = **frames;
  // The out point is exclusive: 10 to 13 gives frames 10, 11 and 12, hence three images.
  EXPECT_EQ(set.first_frame, 10);
  EXPECT_EQ(set.last_frame, 12);
  ASSERT_EQ(set.frames.size(), 3u);
  EXPECT_EQ(set.frame_size, (std::pair<std::uint32_t, std::uint32_t>{16, 16}));
  const std::array<std::uint8_t, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  EXPECT_EQ(centre_pixel(*set.frame_at(10)), red);
  EXPECT_EQ(centre_pixel(*set.frame_at(11)), blue);
  EXPECT_EQ(centre_pixel(*set.frame_at(-4)), red);   // clamped to the first
  EXPECT_EQ(centre_pixel(*set.frame_at(999)), blue);  // and to the last
}

TEST(LottieSource, FractionalInPointLeavesTheFirstFrameEmpty) {
  const LottieSource source("fixture", document(0.5, 3, solid_layer(1, "1,0,0", 0, 3)));
  const auto frames = source.frames_for_size(8, 8);
  ASSERT_TRUE(frames.has_value()) << frames.error().message;
  // The in point 0.5 is rounded down to frame 0, which then lies before the animation starts and
  // is fully transparent; frame 1 is the first one with the layer.
  EXPECT_EQ((*frames)->first_frame, 0);
  EXPECT_EQ(centre_pixel(*(*frames)->frame_at(0)), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(centre_pixel(*(*frames)->frame_at(1))[3], 255);
}

TEST(LottieSource, CanvasKeepsTheAspectAndAnOutPointNotAboveTheInPointGivesOneFrame) {
  // In and out point are both 4, yet one frame remains. The 1024 × 512 document is twice as wide
  // as high, so a 256 × 256 request gives 256 × 128.
  const LottieSource wide("wide", document(4, 4, solid_layer(1, "0,1,0", 0, 10), "[]", 1024, 512));
  const auto frames = wide.frames_for_size(256, 256);
  ASSERT_TRUE(frames.has_value()) << frames.error().message;
  EXPECT_EQ((*frames)->frame_size, (std::pair<std::uint32_t, std::uint32_t>{256, 128}));
  EXPECT_EQ((*frames)->frames.size(), 1u);
}

TEST(LottieSource, UnsupportedFeaturesFailPreparationWithTheirPaths) {
  std::string with_expression = solid_layer(1, "1,0,0", 0, 3);
  // 17 is the length of the text searched for. The first match is the layer's own rotation,
  // because its transform is written before the shapes; that is why the expected path is the
  // layer.
  with_expression.replace(with_expression.find(R"("r":{"a":0,"k":0})"), 17, R"("r":{"a":0,"k":0,"x":"time*10"})");
  const struct {
    std::string json;
    std::string path;
  } cases[] = {
      {document(0, 3, with_expression), "layers[0]"},
      {document(0, 3, solid_layer(1, "1,0,0", 0, 3, R"(,"ef":[{"ty":29,"nm":"blur"}])")), "layers[0].ef"},
      {document(0, 3, solid_layer(1, "1,0,0", 0, 3),
                R"([{"id":"img","w":10,"h":10,"u":"images/","p":"img_0.png","e":0}])"),
       "assets[0]"},
  };
  for (const auto& c : cases) {
    const LottieSource source("bad", c.json);
    const auto frames = source.frames_for_size(16, 16);
    ASSERT_FALSE(frames.has_value()) << c.path;
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(frames.error().message.rfind("failed to prepare Lottie 'bad': ", 0), 0u) << frames.error().message;
    EXPECT_NE(frames.error().message.find(c.path), std::string::npos) << frames.error().message;
    // A failed preparation must leave nothing in the cache.
    EXPECT_EQ(source.cached_sizes(), 0u);
  }
}

TEST(LottieSource, EmbeddedImageAssetIsAccepted) {
  const std::string png_1x1 =
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
  // The picture's bytes travel in the document as a data URI with "e" set to 1, unlike the asset
  // with a file path above, which is refused.
  const LottieSource source("fixture", document(0, 2, solid_layer(1, "1,0,0", 0, 2),
                                                R"([{"id":"img","w":1,"h":1,"u":"","p":")" + png_1x1 + R"(","e":1}])"));
  EXPECT_TRUE(source.frames_for_size(8, 8).has_value());
}

TEST(LottieSource, HitsShareTheSetAndAFifthSizeEmptiesTheCache) {
  const LottieSource source("fixture", document(0, 2, solid_layer(1, "0,0,1", 0, 2)));
  // 100 is halfway between 96 and 104 and goes up; 101 also gives 104, and 43 goes down to 40.
  // Holding `first` to the end also keeps the old set alive, so the set rendered later cannot
  // reuse its address and the last comparison is sound.
  const auto first = source.frames_for_size(100, 40);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(source.frames_for_size(101, 43)->get(), first->get());  // the same key, (104, 40)
  for (std::uint32_t side : {16u, 24u, 32u}) ASSERT_TRUE(source.frames_for_size(side, side).has_value());
  EXPECT_EQ(source.cached_sizes(), 4u);
  // With four sizes held, the fifth drops them all and then stores its own, which leaves one.
  ASSERT_TRUE(source.frames_for_size(48, 48).has_value());
  EXPECT_EQ(source.cached_sizes(), 1u);
  EXPECT_NE(source.frames_for_size(100, 40)->get(), first->get());  // rendered anew
}

TEST(LottieSource, HugeSizesAreBoundedByRenderingSmaller) {
  const LottieSource source("fixture", document(0, 60, solid_layer(1, "1,0,0", 0, 60)));
  // At full size 60 frames would need 2160 * 2160 * 4 * 60 bytes, about 1.1 GB. 64 MiB leaves room
  // for 279620 pixels a frame, a side of at most 528; the lower bound of 400 catches a set shrunk
  // much more than needed.
  const auto frames = source.frames_for_size(2160, 2160);
  ASSERT_TRUE(frames.has_value()) << frames.error().message;
  const auto [w, h] = (*frames)->frame_size;
  EXPECT_EQ(w, h);
  EXPECT_LE(std::uint64_t(w) * h * 4 * (*frames)->frames.size(), kLottieFrameSetBytes);
  EXPECT_GT(w, 400u);
}

TEST(LottieSource, RedOnBlueKeepsItsColours) {
  // A small red square over a blue background: the byte order of the
  // rasteriser's words must not swap the channels.
  const std::string small = solid_layer(1, "1,0,0", 0, 2, "", 20);
  // The layer listed first is drawn on top, so the small square comes before the background. The
  // centre must then be red and the corner pixel blue.
  const LottieSource source("fixture", document(0, 2, small + "," + solid_layer(2, "0,0,1", 0, 2)));
  const auto frames = source.frames_for_size(100, 100);
  ASSERT_TRUE(frames.has_value());
  const auto& image = *(*frames)->frame_at(0);
  EXPECT_EQ(centre_pixel(image), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  const auto& p = *image.pixels;
  EXPECT_EQ((std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]}), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
}

TEST(StarLottie, CarriedStarPlaysItsSeamlessLoop) {
  const auto& meta = std::get<LottieMetadata>(star_lottie().metadata());
  EXPECT_EQ(meta.width, 1024u);
  EXPECT_EQ(meta.height, 1024u);
  EXPECT_FLOAT_EQ(meta.frame_rate, 60.0f);
  // Rendered at 64 × 64 to keep the 107 frames small.
  const auto frames = star_lottie().frames_for_size(64, 64);
  ASSERT_TRUE(frames.has_value()) << frames.error().message;
  EXPECT_EQ((*frames)->frames.size(), 107u);
  // Frame 92 is frame 8 again, up to the anti-aliasing of edges turned by a whole step.
  EXPECT_LE(largest_difference(*(*frames)->frame_at(8), *(*frames)->frame_at(92)), 16);
  // Without this check a still picture would pass the loop comparison above.
  EXPECT_GT(largest_difference(*(*frames)->frame_at(8), *(*frames)->frame_at(30)), 40);
  EXPECT_GT(centre_pixel(*(*frames)->frame_at(50))[3], 200);
}

}  // namespace
}  // namespace qim::vantrel_lottie

#include "vantrel_lottie/lottie_error_log.h"

namespace qim::vantrel_lottie {
namespace {

TEST(LottieErrorLog, EachDistinctMessageIsLoggedOnce) {
  // The log remembers every text for the process's life, so each run of this
  // case names an animation no earlier run did.
  static int run = 0;
  // The counter goes up before use, so a repeated run in one process gets a new name each time.
  const std::string name = "'a" + std::to_string(++run) + "'";
  EXPECT_TRUE(log_lottie_error_once("failed to prepare Lottie " + name + " image frames: x"));
  EXPECT_FALSE(log_lottie_error_once("failed to prepare Lottie " + name + " image frames: x"));
  // The whole text is what counts as distinct: the same name with another ending is logged again.
  EXPECT_TRUE(log_lottie_error_once("failed to prepare Lottie " + name + " image frames: y"));
}

}  // namespace
}  // namespace qim::vantrel_lottie
