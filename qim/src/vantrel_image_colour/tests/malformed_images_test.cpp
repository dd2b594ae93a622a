// Damaged and forged files: each is an error, and none may make the decoder
// hold memory its bytes cannot fill.

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/tests/fixtures.h"

namespace qim::vantrel_image_colour {
namespace {

using fixtures::Bytes;

void put_be16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v >> 8);
  b[at + 1] = std::uint8_t(v);
}
void put_le16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void append_be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

Bytes noise(std::size_t n) {
  Bytes b(n);
  std::uint32_t seed = 7;
  for (auto& v : b) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return b;
}

/// A small JPEG whose frame header claims `w` x `h`.
Bytes jpeg_claiming(std::uint32_t w, std::uint32_t h, bool progressive = false) {
  Bytes b = fixtures::jpeg(16, 16, 3, noise(16 * 16 * 3), {}, 0, progressive);
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
      put_be16(b, i + 5, h);
      put_be16(b, i + 7, w);
      break;
    }
  return b;
}

/// A PNG header claiming `w` x `h` RGBA with a few bytes of image data.
Bytes png_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    append_be32(b, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    b.insert(b.end(), body.begin(), body.end());
    append_be32(b, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
  };
  Bytes ihdr;
  append_be32(ihdr, w);
  append_be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  // Whole rows of zeros for a small picture, a token 4 KiB for a forged one.
  Bytes zero_rows(std::size_t(std::min<std::uint64_t>(std::uint64_t(h) * (1 + 4ull * w), 4096)), 0), packed(8192);
  uLongf packed_size = uLongf(packed.size());
  compress(packed.data(), &packed_size, zero_rows.data(), uLong(zero_rows.size()));
  packed.resize(packed_size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return b;
}

/// A GIF whose screen and frame claim `w` x `h`.
Bytes gif_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = fixtures::gif(2, 2, {0, 1, 1, 0}, {0, 0, 0, 255, 255, 255}, false);
  put_le16(b, 6, w);
  put_le16(b, 8, h);
  const std::size_t palette = (b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0;
  for (std::size_t i = 13 + palette; i + 9 < b.size(); ++i)
    if (b[i] == 0x2C) {
      put_le16(b, i + 5, w);
      put_le16(b, i + 7, h);
      break;
    }
  return b;
}

/// A TIFF whose directory claims `w` x `h` over its few bytes of strips.
Bytes tiff_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = fixtures::tiff(2, 2, noise(12));
  EXPECT_EQ(b[0], 'I');  // written in this machine's little-endian order
  std::uint32_t ifd = 0;
  std::memcpy(&ifd, &b[4], 4);
  const std::uint32_t entries = b[ifd] | b[ifd + 1] << 8;
  for (std::uint32_t e = 0; e < entries; ++e) {
    const std::size_t at = ifd + 2 + e * 12;
    const std::uint32_t tag = b[at] | b[at + 1] << 8, type = b[at + 2] | b[at + 3] << 8;
    if (tag != 256 && tag != 257) continue;
    const std::uint32_t v = tag == 256 ? w : h;
    if (type == 3) {
      put_le16(b, at + 8, v);
    } else {
      std::memcpy(&b[at + 8], &v, 4);
    }
  }
  return b;
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(MalformedImages, FailWithAnErrorAndLittleMemory) {
  Bytes truncated_jpeg = fixtures::jpeg(256, 256, 3, noise(256 * 256 * 3));
  truncated_jpeg.resize(truncated_jpeg.size() / 2);
  Bytes corrupt_jpeg = fixtures::jpeg(64, 64, 3, noise(64 * 64 * 3));
  for (std::size_t i = corrupt_jpeg.size() / 2; i < corrupt_jpeg.size() / 2 + 64; ++i) corrupt_jpeg[i] = 0xFF;
  Bytes bad_webp = fixtures::webp_lossless(4, 4, noise(64));
  bad_webp[16] = bad_webp[17] = bad_webp[18] = 0xFF;  // the image chunk's length runs far past the file

  struct Case {
    const char* name;
    Bytes bytes;
    ImageOrigin origin;
    const char* says;  // a part of the error
  } cases[] = {
      {"truncated jpeg", truncated_jpeg, ImageOrigin::Local, "Jpeg"},
      {"corrupt jpeg", corrupt_jpeg, ImageOrigin::Local, "Jpeg"},
      {"jpeg beyond the budget", jpeg_claiming(60000, 60000), ImageOrigin::Local, "Memory limit exceeded"},
      {"jpeg within the budget", jpeg_claiming(9000, 9000), ImageOrigin::Local, "Jpeg"},
      // 13000 x 13000 fits the budget as a picture, not with its whole-image coefficients.
      {"progressive jpeg", jpeg_claiming(13000, 13000, true), ImageOrigin::Local, "Memory limit exceeded"},
      {"small progressive jpeg", jpeg_claiming(4000, 4000, true), ImageOrigin::Local, "Jpeg"},
      {"png beyond the budget", png_claiming(60000, 60000), ImageOrigin::Local, "Memory limit exceeded"},
      {"png within the network limits", png_claiming(7900, 7900), ImageOrigin::Network, "Png"},
      {"gif beyond the budget", gif_claiming(65000, 65000), ImageOrigin::Local, "Memory limit exceeded"},
      {"gif within the budget", gif_claiming(9000, 9000), ImageOrigin::Local, "Gif"},
      {"tiff beyond the budget", tiff_claiming(60000, 60000), ImageOrigin::Local, "Memory limit exceeded"},
      {"tiff within the budget", tiff_claiming(9000, 9000), ImageOrigin::Local, "Tiff"},
      {"bad webp chunk", bad_webp, ImageOrigin::Local, "WebP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pic = image_colour_to_srgb(c.bytes, c.origin);
    ASSERT_FALSE(pic.has_value());
    EXPECT_NE(pic.error().message.find(c.says), std::string::npos) << pic.error().message;
  }
  EXPECT_LT(peak_rss_kib(), 256 * 1024);
}

TEST(MalformedImages, IntactFilesStillDecode) {
  // The same builders, unforged, so the failures above are the forgeries'.
  EXPECT_TRUE(image_colour_to_srgb(jpeg_claiming(16, 16)).has_value());
  EXPECT_TRUE(image_colour_to_srgb(jpeg_claiming(16, 16, true)).has_value());
  EXPECT_TRUE(image_colour_to_srgb(gif_claiming(2, 2)).has_value());
  EXPECT_TRUE(image_colour_to_srgb(tiff_claiming(2, 2)).has_value());
  auto png = image_colour_to_srgb(png_claiming(32, 31));
  ASSERT_TRUE(png.has_value()) << png.error().message;
  EXPECT_EQ(png->height, 31u);
}

}  // namespace
}  // namespace qim::vantrel_image_colour
