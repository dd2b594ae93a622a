#pragma once
// Turns a rich-text paragraph (base style plus styled runs) into a text
// request for the rich layout path.

#include <optional>
#include <span>
#include <string_view>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph {

struct StyledRun {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  float font_size = 0;
  float line_height = 0;
  bool line_height_percent = false;
  FontFamily family = FontFamily::Sans;
  FontWeight weight = FontWeight::Normal;
  FontStyle style = FontStyle::Normal;
  Rgba8 color{};
  bool decorated = false;
  std::optional<Rgba8> background_color;
};

struct StyledParagraph {
  std::string_view text;
  float font_size = 0;
  float line_height = 0;
  bool line_height_percent = false;
  FontFamily family = FontFamily::Sans;
  FontWeight weight = FontWeight::Normal;
  FontStyle style = FontStyle::Normal;
  TextAlign align = TextAlign::Left;
  bool no_wrap = false;
  std::span<const StyledRun> runs;
  float box_width = 0;
  float box_height = 0;
  float scale = 1;
  bool wrap = true;
};

/// One span per run with its metrics scaled to physical pixels; always rich.
TextRequest text_spans_from_runs(const StyledParagraph& paragraph);

}  // namespace qim::vantrel_glyph
