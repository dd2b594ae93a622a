#pragma once
// The sRGB transfer functions between bytes and linear light, tabulated: the
// cropper's filters run them for every pixel of a photograph, where the
// power functions would cost more than all the rest of the work.

#include <array>
#include <cstddef>
#include <cstdint>

namespace qim::vantrel_image_processing {

struct SrgbTables {
  static constexpr int kSteps = 16384;
  std::array<float, 256> to_linear{};
  // The byte at the start of each of the equal steps of 0..1 ...
  std::array<std::uint8_t, kSteps + 1> step_start{};
  // ... and the least linear value giving each byte (256: none), to walk up
  // from there. The encoding rises with its input, so the two give the
  // formula's byte.
  std::array<float, 257> threshold{};
  // No step spans more than one byte's threshold (the steps are fine enough
  // for the steepest part of the curve), so one comparison settles it.
  bool one_per_step = false;
};

/// Built on first use, shared by all threads.
const SrgbTables& srgb_tables();

/// Linear light (0..1) of an sRGB-encoded byte; the formula's value.
inline float srgb_byte_to_linear(const SrgbTables& t, std::uint8_t value) { return t.to_linear[value]; }

/// The byte encoding linear `value`: the same byte the formula gives after
/// clamping to 0..1 and rounding half away from zero. NaN gives 0.
inline std::uint8_t linear_to_srgb_byte(const SrgbTables& t, float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  const float v = value < 1.0f ? value : 1.0f;
  std::size_t byte = t.step_start[std::size_t(v * SrgbTables::kSteps)];
  byte += v >= t.threshold[byte + 1];
  if (!t.one_per_step)
    while (v >= t.threshold[byte + 1]) ++byte;
  return std::uint8_t(byte);
}

inline float srgb_byte_to_linear(std::uint8_t value) { return srgb_byte_to_linear(srgb_tables(), value); }
inline std::uint8_t linear_to_srgb_byte(float value) { return linear_to_srgb_byte(srgb_tables(), value); }

}  // namespace qim::vantrel_image_processing
