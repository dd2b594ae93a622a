#pragma once
// Whether each drawn text run fits the box its widget gave it: the run's
// text measured on one line, as the renderer shapes it, against the box's
// width; a run that wraps, by its widest word.
// A text cut with a closing "…" (or "...") is told apart from one cut bare.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim_app_shared::host::testing {

struct CutText {
  std::string text;
  float needs = 0.0f, given = 0.0f;  // physical px
  bool marked = false;               // ends in an ellipsis: cut on purpose, but cut
};

inline bool ends_in_ellipsis(const std::string& text) {
  const auto ends = [&](const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  return ends("\xE2\x80\xA6") || ends("...");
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
      if (needs > given + kSlack || marked) out.push_back({run.text, needs, given, marked});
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
