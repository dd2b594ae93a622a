#pragma once
// Whether each drawn text run fits the box its widget gave it: the run's
// text measured on one line, as the renderer shapes it, against the box's
// width; a run that wraps, by its widest word.
// A text cut with a closing "…" (or "...") is told apart from one cut bare.
// A run that fits is still cut when the renderer would leave a glyph of it
// undrawn: each glyph of its shaped layout (every cluster, its vowel signs
// and other marks included) is put through the renderer's own test of
// whether it reaches the run's pixel columns.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_renderer/glyph_reach.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/text_layout_cache.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrelGlyph/text_measure.h"

namespace qim_app_shared::host::testing {

struct CutText {
  std::string text;
  float needs = 0.0f, given = 0.0f;  // physical px
  bool marked = false;               // ends in an ellipsis: cut on purpose, but cut
  std::size_t undrawn = 0;           // glyphs the renderer leaves out though the text fits
};

inline bool ends_in_ellipsis(const std::string& text) {
  const auto ends = [&](const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  return ends("\xE2\x80\xA6") || ends("...");
}

/// How many glyphs of a one-line run the renderer would leave out: the run is
/// laid out as the renderer lays it out (at its box's width, quantised as its
/// layout cache keys it, when it is aligned other than left) and each glyph's
/// pen is tried against the columns its box covers.
inline std::size_t undrawn_glyphs(const qim::vantrel_widgets::TextPrimitive& run, float px_per_unit) {
  namespace vw = qim::vantrel_widgets;
  namespace vr = qim::vantrel_renderer;
  const float left = (run.origin_x + 1.0f) * px_per_unit, width = run.box_width * px_per_unit;
  const float x0 = std::floor(left), x1 = std::ceil(left + width);
  const std::uint8_t align = run.style_bytes[vw::kAlignByte];
  const bool plain = (align == 0 || align > 4) && (run.style_bytes[5] & 6u) == 0;
  const float layout_width =
      plain ? 0.0f : vr::quantise_length(std::max(1.0f, width), vr::settings::text_layout_cache_quantum_physical());
  const float font = vr::quarter_pixel_length(std::max(1.0f, run.font_size));
  std::size_t undrawn = 0;
  vw::TextStyleBytes style = run.style_bytes;
  style[vw::kWrapByte] = 0;
  qim::vantrel_glyph::text_measure_with(
      vw::text_request(run.text, layout_width, font, run.line_height, style),
      [&](const qim::vantrel_glyph::TextLayout& layout) {
        for (const auto& g : layout.glyphs) {
          if (!vr::glyph_may_reach_columns(left + g.draw_x, g.advance, font, x0, x1)) ++undrawn;
        }
      });
  return undrawn;
}

/// The runs of `runs` whose text does not fit their box; `px_per_unit` turns
/// a width in window units into physical pixels (half the window's width).
inline std::vector<CutText> cut_texts(const std::vector<qim::vantrel_widgets::TextPrimitive>& runs, float px_per_unit) {
  namespace vw = qim::vantrel_widgets;
  // A pixel either way is rounding and subpixel placement, not a cut letter.
  constexpr float kSlack = 1.5f;
  std::vector<CutText> out;
  for (const auto& run : runs) {
    if (run.text.empty() || run.box_width <= 0.0f) continue;
    const float given = run.box_width * px_per_unit;
    const bool marked = ends_in_ellipsis(run.text);
    if (run.style_bytes[vw::kWrapByte] == 0) {
      const float needs = vw::text_line_width(run.text, run.font_size, run.line_height, run.style_bytes);
      const std::size_t undrawn = undrawn_glyphs(run, px_per_unit);
      if (needs > given + kSlack || marked || undrawn > 0) out.push_back({run.text, needs, given, marked, undrawn});
      continue;
    }
    // A wrapping run is cut when a word alone is wider than its box: the
    // line then breaks inside the word. Its lines below the box's foot are
    // the widget's choice (a calendar chip keeps what fits).
    float widest = 0.0f;
    for (std::size_t at = 0; at < run.text.size();) {
      const std::size_t end = std::min(run.text.find_first_of(" \n", at), run.text.size());
      if (end > at) {
        widest = std::max(widest, vw::text_line_width(std::string_view(run.text).substr(at, end - at), run.font_size,
                                                      run.line_height, run.style_bytes));
      }
      at = end + 1;
    }
    if (widest > given + kSlack || marked) out.push_back({run.text, widest, given, marked});
  }
  return out;
}

/// The runs a display list draws, its nested layers' included.
inline void collect_text_runs(const qim::vantrel_widgets::DisplayList& list,
                              std::vector<qim::vantrel_widgets::TextPrimitive>& out) {
  out.insert(out.end(), list.texts.begin(), list.texts.end());
  for (const auto& layer : list.layers) collect_text_runs(layer.retained && layer.retained->list ? *layer.retained->list : layer.list, out);
}

}  // namespace qim_app_shared::host::testing
