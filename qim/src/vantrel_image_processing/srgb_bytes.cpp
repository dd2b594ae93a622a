#include "vantrel_image_processing/srgb_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "vantrel_image/srgb.h"

namespace qim::vantrel_image_processing {
namespace {

constexpr int kBuckets = 4096;

std::uint8_t by_formula(float linear) {
  return vantrel_image::unit_to_byte(std::clamp(vantrel_image::srgb_encode(linear), 0.0f, 1.0f) * 255.0f);
}

struct EncodeTables {
  // The byte at the start of each of the 4096 equal steps of 0..1 ...
  std::array<std::uint8_t, kBuckets + 1> start{};
  // ... and the least linear value giving each byte, to walk up from there.
  // The encoding rises with its input, so the two give the formula's byte.
  std::array<float, 257> threshold{};
};

const EncodeTables& encode_tables() {
  static const EncodeTables tables = [] {
    EncodeTables t;
    for (int i = 0; i <= kBuckets; ++i) t.start[i] = by_formula(float(i) / kBuckets);
    // Non-negative floats order as their bit patterns: search those.
    const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    for (int k = 1; k <= 255; ++k) {
      std::uint32_t lo = 0, hi = one;
      if (by_formula(1.0f) < k) {
        t.threshold[k] = INFINITY;
        continue;
      }
      while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (by_formula(std::bit_cast<float>(mid)) >= k) hi = mid;
        else lo = mid + 1;
      }
      t.threshold[k] = std::bit_cast<float>(lo);
    }
    t.threshold[0] = 0.0f;
    t.threshold[256] = INFINITY;
    return t;
  }();
  return tables;
}

const std::array<float, 256>& decode_table() {
  static const auto table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = vantrel_image::srgb_decode(float(i) / 255.0f);
    return t;
  }();
  return table;
}

}  // namespace

float srgb_byte_to_linear(std::uint8_t value) { return decode_table()[value]; }

std::uint8_t linear_to_srgb_byte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  const EncodeTables& t = encode_tables();
  const float v = std::min(value, 1.0f);
  int byte = t.start[std::size_t(v * kBuckets)];
  while (byte < 255 && v >= t.threshold[std::size_t(byte) + 1]) ++byte;
  return std::uint8_t(byte);
}

}  // namespace qim::vantrel_image_processing
