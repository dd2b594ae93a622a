#pragma once
// Converts an export page's SVG (the subset the page layouts write: rects,
// paths with translate and scale, glyph outlines defined once in defs and placed
// by use, groups with rectangular clip paths, emoji
// text, and the invisible text layer of the words) into a PDF fragment whose
// form XObject is one point square and shows the whole page.

#include <string_view>

#include "base/error.h"
#include "calendar_export/pdf_writer.h"

namespace qim_app_shared::calendar_export {

qim::Result<PdfFragment> convert_svg_page(std::string_view svg);

}  // namespace qim_app_shared::calendar_export
