/*
 * Compares the fast conversions between linear floats and sRGB bytes with the plain formulas in
 * vantrel_image. Encoding is sampled across 0..1 and around the byte steps, and decoding is
 * checked for all 256 bytes.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "vantrel_image/srgb.h"
#include "vantrel_image_processing/srgb_bytes.h"

namespace qim::vantrel_image_processing {
namespace {

// A NaN passes through std::clamp, so the edge cases below state their expected bytes instead of
// calling this.
std::uint8_t by_formula(float linear) {
  return vantrel_image::unit_to_byte(std::clamp(vantrel_image::srgb_encode(linear), 0.0f, 1.0f) * 255.0f);
}

TEST(SrgbBytes, EncodingMatchesTheFormulaEverywhere) {
  // Every 61st float of 0..1 (about 17 million values), then both sides of
  // every step between bytes, where a table is most likely to be off.
  const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
  // Bit patterns of non-negative floats sort like their values, so counting up the integer walks
  // from 0 to 1.
  for (std::uint32_t bits = 0; bits <= one; bits += 61) {
    const float v = std::bit_cast<float>(bits);
    ASSERT_EQ(linear_to_srgb_byte(v), by_formula(v)) << v;
  }
  for (int byte = 0; byte < 255; ++byte) {
    const float step = vantrel_image::srgb_decode((byte + 0.5f) / 255.0f);
    // Starts one float below the step and visits 64 neighbours in a row, so both bytes beside the
    // step are tested.
    for (float v = std::nextafter(step, 0.0f), n = 0; n < 64; v = std::nextafter(v, 2.0f), ++n)
      ASSERT_EQ(linear_to_srgb_byte(v), by_formula(v)) << v;
  }
  struct Case {
    float in;
    std::uint8_t want;
  } edges[] = {{std::numeric_limits<float>::quiet_NaN(), 0}, {-1.0f, 0}, {-0.0f, 0}, {1.0f, 255},
               {7.5f, 255},  {std::numeric_limits<float>::infinity(), 255}};
  for (const auto& c : edges) EXPECT_EQ(linear_to_srgb_byte(c.in), c.want) << c.in;
}

TEST(SrgbBytes, DecodingIsTheFormula) {
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(srgb_byte_to_linear(std::uint8_t(byte)), vantrel_image::srgb_decode(float(byte) / 255.0f));
}

}  // namespace
}  // namespace qim::vantrel_image_processing
