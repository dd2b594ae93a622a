#pragma once
// The page's words as an invisible text layer over their outlines: Type 3
// fonts whose glyphs draw nothing, one code for each distinct character
// cluster, with a ToUnicode map, so readers find, select and copy the text
// that the page draws as outlines.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calendar_export/pdf_writer.h"

namespace qim_app_shared::calendar_export {

class TextLayerFontBuilder {
 public:
  /// The font resource name and the one-byte code of `cluster`.
  std::pair<std::string, std::uint8_t> code_of(const std::string& cluster);
  bool empty() const { return m_clusters.empty(); }
  /// Appends the fonts' objects to `fragment`; returns the /Font resource
  /// entries ("/T1 ref ..."). Every glyph is half an em wide, the width
  /// text extraction takes a character of an unknown Type 3 font to have, so
  /// it sizes the text as drawn; the page scales each glyph to the width its
  /// cluster takes.
  std::string emit(PdfFragment& fragment) const;

 private:
  std::vector<std::string> m_clusters;
  std::map<std::string, std::size_t> m_index;
};

}  // namespace qim_app_shared::calendar_export
