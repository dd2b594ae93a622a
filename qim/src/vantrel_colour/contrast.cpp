/*
 * Shifts colours away from their backgrounds towards a wanted contrast ratio. ensure_contrast
 * turns the ratio into a target luminance and darkens or lightens the colour to it;
 * derive_contrast_colours does this for theme colours against shared references, then blends the
 * results back towards the surface.
 */
#include "vantrel_colour/contrast.h"

#include <algorithm>

namespace qim::vantrel_colour {
namespace {

constexpr float kLightThreshold = 0.179f;

Rgba mix(const Rgba& from, const Rgba& to, float t) {
  return {from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1]), from[2] + t * (to[2] - from[2]), 1.0f};
}

}  // namespace

float luminance(const Rgba& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

float contrast_ratio(const Rgba& a, const Rgba& b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Rgba ensure_contrast(const Rgba& colour, std::span<const Rgba> references, std::size_t count, float ratio) {
  Rgba out = colour;
  out[3] = 1.0f;
  count = std::min(count, references.size());
  if (count == 0) return out;
  const float l = luminance(colour);
  // The first reference alone chooses the direction; the others can only tighten the target. White
  // at ratio 3 gives 1.05 / 3 - 0.05 = 0.3, so a colour of luminance 0.6 is scaled by 0.5.
  if (luminance(references[0]) > kLightThreshold) {
    float target = 1.0f;
    for (std::size_t i = 0; i < count; ++i) target = std::min(target, (luminance(references[i]) + 0.05f) / ratio - 0.05f);
    target = std::clamp(target, 0.0f, 1.0f);
    if (l > target) {
      const float k = target / l;
      for (int i = 0; i < 3; ++i) out[i] = colour[i] * k;
    }
  } else {
    float target = 0.0f;
    for (std::size_t i = 0; i < count; ++i) target = std::max(target, (luminance(references[i]) + 0.05f) * ratio - 0.05f);
    target = std::clamp(target, 0.0f, 1.0f);
    if (l < target && l < 1.0f) {
      // Luminance is linear in the channels, so blending by t towards white lands on the target; l
      // < 1 keeps the divisor above zero.
      const float t = (target - l) / (1.0f - l);
      for (int i = 0; i < 3; ++i) out[i] = colour[i] + t * (1.0f - colour[i]);
    }
  }
  return out;
}

ContrastPalette derive_contrast_colours(const vantrel_theme::Theme& theme) {
  const Rgba s = theme.surface_fill, b = theme.background;
  const Rgba c6 = ensure_contrast(mix(s, theme.control_border, 0.4f), std::array<Rgba, 1>{s}, 1, 1.35f);
  const std::array<Rgba, 3> refs{s, b, c6};
  ContrastPalette c;
  c[2] = ensure_contrast(theme.accent, refs, 3, 3.5f);
  c[0] = ensure_contrast(theme.success, refs, 3, 3.0f);
  c[1] = ensure_contrast(theme.danger, refs, 3, 3.0f);
  c[3] = ensure_contrast(theme.accent, refs, 3, 3.0f);
  c[4] = ensure_contrast(theme.surface_border, refs, 3, 3.0f);
  c[5] = c6;
  c[7] = ensure_contrast(theme.control_border, refs, 2, 2.0f);
  c[6] = mix(s, theme.control_border, 0.2f);
  // Mixes 22% of the surface into the first eight entries, which pulls them nearer to it than the
  // ratios above; c[8] is copied afterwards and so equals the blended c[2].
  for (int i = 0; i < 8; ++i) c[i] = mix(c[i], s, 0.22f);
  c[8] = c[2];
  return c;
}

}  // namespace qim::vantrel_colour
