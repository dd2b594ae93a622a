/*
 * Builds the tables that replace the sRGB formulas, once, on the first call to srgb_tables.
 * Everything is derived from by_formula and srgb_decode, so table lookups agree with them.
 */
#include "vantrel_image_processing/srgb_bytes.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "vantrel_image/srgb.h"

namespace qim::vantrel_image_processing {
namespace {

std::uint8_t by_formula(float linear) {
  return vantrel_image::unit_to_byte(std::clamp(vantrel_image::srgb_encode(linear), 0.0f, 1.0f) * 255.0f);
}

SrgbTables build() {
  SrgbTables t;
  for (int i = 0; i < 256; ++i) t.to_linear[i] = vantrel_image::srgb_decode(float(i) / 255.0f);
  for (int i = 0; i <= SrgbTables::kSteps; ++i) t.step_start[i] = by_formula(float(i) / SrgbTables::kSteps);
  // Non-negative floats order as their bit patterns: search those.
  const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
  for (int k = 1; k <= 255; ++k) {
    if (by_formula(1.0f) < k) {
      t.threshold[k] = INFINITY;
      continue;
    }
    // Bisects for the smallest float whose byte reaches k. The check above has shown that 1.0
    // qualifies, so the search always ends on a valid value.
    std::uint32_t lo = 0, hi = one;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (by_formula(std::bit_cast<float>(mid)) >= k) hi = mid;
      else lo = mid + 1;
    }
    t.threshold[k] = std::bit_cast<float>(lo);
  }
  t.threshold[0] = 0.0f;
  // Infinity here stops the upward walk at byte 255.
  t.threshold[256] = INFINITY;
  t.one_per_step = true;
  for (int i = 0; i < SrgbTables::kSteps; ++i)
    if (t.step_start[i + 1] - t.step_start[i] > 1) t.one_per_step = false;
  return t;
}

}  // namespace

const SrgbTables& srgb_tables() {
  static const SrgbTables tables = build();
  return tables;
}

}  // namespace qim::vantrel_image_processing
