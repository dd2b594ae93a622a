/*
 * Copies each run into one span, in order, then fills the paragraph-wide defaults, scaling font
 * sizes and line heights but leaving the box as given.
 */
#include "vantrelGlyph/styled_spans.h"

#include <algorithm>
#include <cmath>

#include "vantrelGlyph/layout_common.h"

namespace qim::vantrel_glyph {

TextRequest text_spans_from_runs(const StyledParagraph& p) {
  TextRequest r;
  r.spans.reserve(p.runs.size());
  for (const StyledRun& run : p.runs) {
    TextSpan s;
    s.start = run.start;
    s.end = run.end;
    // A percentage is taken of the run's own font size: 150 at size 20 gives 30, which a scale of
    // 2 makes 60 below.
    const float run_lh = run.line_height_percent ? run.line_height * run.font_size / 100.0f : run.line_height;
    // Non-finite or tiny sizes fall back to the smallest size here, before
    // anything measures or converts them.
    const float font_size = finite_at_least(p.scale * run.font_size, 1.0f);
    // A line is never lower than its font.
    s.metrics = SpanMetrics{font_size, finite_at_least(run_lh * p.scale, font_size)};
    s.family = run.family;
    s.weight = run.weight;
    s.style = run.style;
    s.color = run.color;
    s.decorated = run.decorated;
    s.decoration_color = run.color;
    s.background_color = run.background_color;
    r.spans.push_back(s);
  }
  r.text = p.text;
  // NaN passes through unchanged, while a zero or negative width becomes 1.
  r.max_width = std::isnan(p.box_width) ? p.box_width : std::max(p.box_width, 1.0f);
  r.max_height = std::isnan(p.box_height) ? p.box_height : std::max(p.box_height, 1.0f);
  const float base_lh = p.line_height_percent ? p.line_height * p.font_size / 100.0f : p.line_height;
  r.font_size = p.font_size * p.scale;
  // The floor is applied before scaling: line height 10 with font size 16 at scale 2 gives 32.
  r.line_height = std::max(base_lh, p.font_size) * p.scale;
  r.unbounded_height = true;
  r.rich = true;
  r.overflow_width = false;
  // no_wrap wins over wrap.
  r.wrap = (p.wrap && !p.no_wrap) ? TextWrap::WordOrGlyph : TextWrap::None;
  r.family = p.family;
  r.weight = p.weight;
  r.style = p.style;
  r.align = p.align;
  return r;
}

}  // namespace qim::vantrel_glyph
