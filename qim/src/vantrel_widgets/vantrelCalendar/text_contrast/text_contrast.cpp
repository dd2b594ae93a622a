/*
 * Scores black and white text against a fill and returns the colour with the larger absolute
 * contrast. The fill arrives in linear light and is sRGB-encoded first, because the contrast
 * function takes encoded channels and applies its own exponent to them. Both luminances then go
 * through one of two exponent pairs, chosen by which side is lighter.
 */
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

constexpr double kMainExponent = 2.4;
constexpr double kRedWeight = 0.2126729, kGreenWeight = 0.7151522, kBlueWeight = 0.0721750;
constexpr double kBlackThreshold = 0.022, kBlackClampExponent = 1.414;
constexpr double kMinLuminanceDelta = 0.0005;
constexpr double kNormalBackground = 0.56, kNormalText = 0.57;
constexpr double kReverseBackground = 0.65, kReverseText = 0.62;
constexpr double kScale = 1.14, kLowClip = 0.1, kOffset = 0.027, kOutput = 100.0;

double luminance(const std::array<double, 3>& c) {
  const auto lin = [](double v) { return std::pow(std::clamp(v, 0.0, 1.0), kMainExponent); };
  double y = kRedWeight * lin(c[0]) + kGreenWeight * lin(c[1]) + kBlueWeight * lin(c[2]);
  // Lifts very dark colours: pure black becomes about 0.0045 instead of 0, which lowers the
  // contrast measured against it.
  if (y < kBlackThreshold) y += std::pow(kBlackThreshold - y, kBlackClampExponent);
  return y;
}

float encode_srgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

double lightness_contrast(const std::array<double, 3>& background, const std::array<double, 3>& text) {
  const double yb = luminance(background), yt = luminance(text);
  if (std::abs(yb - yt) < kMinLuminanceDelta) return 0.0;
  const double s = yb > yt ? (std::pow(yb, kNormalBackground) - std::pow(yt, kNormalText)) * kScale
                           : (std::pow(yb, kReverseBackground) - std::pow(yt, kReverseText)) * kScale;
  if (std::abs(s) < kLowClip) return 0.0;
  // The offset pulls the result towards zero but cannot flip its sign, since the clip above leaves
  // at least 0.1: the smallest nonzero result is about 7.3.
  return s > 0.0 ? (s - kOffset) * kOutput : (s + kOffset) * kOutput;
}

std::uint32_t contrast_text_colour(const std::array<float, 3>& linear_fill) {
  const std::array<double, 3> background{encode_srgb(linear_fill[0]), encode_srgb(linear_fill[1]),
                                         encode_srgb(linear_fill[2])};
  // The sign only tells polarity, so magnitudes are compared.
  const double on_black = std::abs(lightness_contrast(background, {0.0, 0.0, 0.0}));
  const double on_white = std::abs(lightness_contrast(background, {1.0, 1.0, 1.0}));
  return on_black >= on_white ? kBlackText : kWhiteText;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
