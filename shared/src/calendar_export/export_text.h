#pragma once
// Text on an export page, drawn as glyph outlines in font units: the PDF then
// needs no text font. Emoji stay characters in the colour emoji family, and
// the words lie over their outlines as invisible text that readers can
// search and copy.

#include <string>
#include <string_view>
#include <vector>

#include "calendar_export/export_page.h"
#include "vantrelGlyph/text_layout_types.h"

namespace qim_app_shared::calendar_export {

/// The laid-out width of `text` at `size`.
float export_text_width(ExportFontSet& fonts, std::string_view text, float size);

/// Appends one group holding `text` with (x, y) the left end of the first
/// baseline, every outline filled with `fill`, and the text's invisible layer.
void draw_export_text(ExportPage& page, float x, float y, float size, std::string_view text,
                      std::string_view fill);

/// Breaks an agenda text into lines of at most 515 points at size 10: at line
/// feeds, between words, and between grapheme clusters of an overlong word.
std::vector<std::string> wrap_agenda_text(ExportFontSet& fonts, std::string_view text);
/// The same breaking for lines of at most `max_width` points at `size`.
std::vector<std::string> wrap_export_text(ExportFontSet& fonts, std::string_view text, float size, float max_width);
/// `text` cut at a grapheme boundary so that it and a trailing "…" fit
/// `max_width` at `size`; unchanged when it fits whole.
std::string fit_export_text(ExportFontSet& fonts, std::string_view text, float size, float max_width);

}  // namespace qim_app_shared::calendar_export
