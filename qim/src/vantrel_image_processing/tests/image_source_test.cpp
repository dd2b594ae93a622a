#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_image_processing/image_source.h"

namespace qim::vantrel_image_processing {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Binary grey PNM: quick to build at any size.
Bytes grey_pnm(std::uint32_t w, std::uint32_t h, std::uint8_t value = 128) {
  const std::string header = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  Bytes b(header.begin(), header.end());
  b.resize(b.size() + std::size_t(w) * h, value);
  return b;
}

TEST(ImageSource, PreviewSizes) {
  struct Case {
    std::uint32_t w, h, max, want_w, want_h;
  } cases[] = {
      {4000, 3000, 1536, 1536, 1152}, {3000, 4000, 160, 120, 160}, {160, 100, 160, 160, 100},
      {161, 100, 160, 160, 99},       {10000, 1, 160, 160, 1},     {50, 40, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " max " + std::to_string(c.max));
    auto p = image_decode_preview(grey_pnm(c.w, c.h), c.max, ImageOrigin::Local);
    ASSERT_TRUE(p.has_value()) << p.error().message;
    EXPECT_EQ(p->original_width, c.w);
    EXPECT_EQ(p->original_height, c.h);
    EXPECT_EQ(p->width, c.want_w);
    EXPECT_EQ(p->height, c.want_h);
    ASSERT_EQ(p->pixels.size(), std::size_t(c.want_w) * c.want_h * 4);
    EXPECT_EQ(p->pixels[0], 128);  // an even picture stays even when averaged
  }
}

TEST(ImageSource, FullDecodePremultipliesAndPreviewStaysStraight) {
  const Bytes rgba = {255, 255, 255, 128, 10, 20, 30, 255};
  auto png = encode_png(rgba, 2, 1);
  ASSERT_TRUE(png.has_value());
  auto full = decode_image_source(*png, ImageOrigin::Network);
  ASSERT_TRUE(full.has_value()) << full.error().message;
  EXPECT_EQ(*(*full)->pixels, (Bytes{188, 188, 188, 128, 10, 20, 30, 255}));
  auto preview = image_decode_preview(*png, 10, ImageOrigin::Network);
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->pixels, rgba);
  auto bounded = decode_image_source_bounded(*png, 10, ImageOrigin::Network);
  ASSERT_TRUE(bounded.has_value());
  EXPECT_EQ(*(*bounded)->pixels, *(*full)->pixels);
  EXPECT_NE((*bounded)->id, (*full)->id);
}

TEST(ImageSource, BoundedDecodeLogsPreviewThenBoundedLine) {
  std::vector<std::string> lines;
  log::set_max_level(log::Level::Info);
  log::set_sink([&](const log::Record& r) {
    if (r.target == "qim::vantrel_image_processing") lines.emplace_back(r.message);
  });
  auto image = decode_image_source_bounded(grey_pnm(300, 200), 150, ImageOrigin::Local);
  log::set_sink({});
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("image processing: preview decoded backend=native bytes=", 0), 0u);
  EXPECT_NE(lines[0].find(" original=300x200 preview=150x100 elapsed_ms="), std::string::npos);
  EXPECT_EQ(lines[1].rfind("image processing: bounded image source decoded bytes=", 0), 0u);
  EXPECT_NE(lines[1].find(" original=300x200 output=150x100 max_dimension=150 elapsed_ms="), std::string::npos);
}

TEST(ImageSource, NetworkBytesAreLimitedToCommonFormats) {
  auto refused = decode_image_source(grey_pnm(2, 2), ImageOrigin::Network);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "The image format Pnm is not accepted from the network");
  EXPECT_TRUE(decode_image_source(grey_pnm(2, 2), ImageOrigin::Local).has_value());
}

}  // namespace
}  // namespace qim::vantrel_image_processing
