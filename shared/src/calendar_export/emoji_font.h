#pragma once
// The page's emoji as a Type 3 font whose glyphs draw the colour emoji
// face's bitmaps (the face has no outlines), with a ToUnicode map so the
// characters stay readable and searchable.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calendar_export/pdf_writer.h"

namespace qim_app_shared::calendar_export {

class EmojiFontBuilder {
 public:
  /// The font resource name and the one-byte code of `cluster`.
  std::pair<std::string, std::uint8_t> code_of(const std::string& cluster);
  bool empty() const { return m_clusters.empty(); }
  /// Appends the fonts' objects to `fragment`; returns the /Font resource
  /// entries ("/E1 ref ...").
  std::string emit(PdfFragment& fragment) const;

 private:
  std::vector<std::string> m_clusters;
  std::map<std::string, std::size_t> m_index;
};

}  // namespace qim_app_shared::calendar_export
