#pragma once
// The process-wide text measure cache: widgets measure text many times a
// frame; nearly equal requests (lengths within a quarter pixel) share an entry.

#include <cstdint>
#include <functional>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph {

struct TextMeasureKey {
  std::uint64_t text_hash = 0;
  std::uint64_t text_len = 0;
  std::uint64_t span_hash = 0;
  std::uint64_t span_count = 0;
  std::uint32_t max_width = 0;  // f32 bits
  std::uint32_t max_height = 0;
  std::uint32_t font_size = 0;
  std::uint32_t line_height = 0;
  TextAlign align = TextAlign::Left;
  TextWrap wrap = TextWrap::None;
  bool overflow_width = false;
  FontWeight weight = FontWeight::Normal;
  FontStyle style = FontStyle::Normal;
  bool unbounded_height = false;
  FontFamily family = FontFamily::Sans;
  bool rich = false;
  bool operator==(const TextMeasureKey&) const = default;
};

/// Quarter-pixel quantisation of a length (at least 1; huge and infinite kept).
float text_quantize(float x);
TextMeasureKey text_measure_key(const TextRequest& request);
/// The layout request the cache lays out on a miss.
TextLayoutRequest text_layout_request(const TextRequest& request);

/// Width of the request's layout; serialised on the process-wide measure lock.
float text_measure(const TextRequest& request);
/// Runs `visit` on the cached (or new) layout while holding the measure lock,
/// for callers that need more than the width.
void text_measure_with(const TextRequest& request, const std::function<void(const TextLayout&)>& visit);

/// Lays `request` out into `out`, reusing its storage, on the measure engine
/// and under its lock, without keeping the layout in the cache: for a caller
/// that keeps its own layout of a text that changes at every key.
void text_layout_into(const TextRequest& request, TextLayout& out);

struct TextMeasureStats {
  std::uint64_t entries = 0;
  std::uint64_t layouts = 0;  // misses that ran a layout
};
TextMeasureStats text_measure_stats();

}  // namespace qim::vantrel_glyph
