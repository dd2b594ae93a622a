/*
 * Gives each distinct text cluster a font name and a one-byte code, then writes the Type 3 fonts
 * that those codes refer to. Clusters are numbered in order of first use, and both the lookup and
 * the writing split that numbering into runs of 255, so they must keep using the same arithmetic.
 * Call emit() after the last code_of(), since a cluster added later is in none of the fonts
 * written.
 */
#include "calendar_export/text_layer_font.h"

#include "calendar_export/to_unicode_map.h"

namespace qim_app_shared::calendar_export {

namespace {

// Codes run from 1 to 255, which fills a byte while leaving code 0 unused.
constexpr std::size_t kLayerCodesPerFont = 255;

// Indexes 0 to 254 give /T1, and 255 starts /T2.
std::string layer_font_name(std::size_t index) { return "/T" + std::to_string(index / kLayerCodesPerFont + 1); }

}  // namespace

std::pair<std::string, std::uint8_t> TextLayerFontBuilder::code_of(const std::string& cluster) {
  // The index is the cluster's position in m_clusters, so the map and the vector must grow
  // together. For a known cluster emplace changes nothing and returns the earlier entry.
  auto [it, added] = m_index.emplace(cluster, m_clusters.size());
  if (added) m_clusters.push_back(cluster);
  // The 256th distinct cluster has index 255, so it becomes code 1 of /T2.
  return {layer_font_name(it->second), std::uint8_t(it->second % kLayerCodesPerFont + 1)};
}

std::string TextLayerFontBuilder::emit(PdfFragment& fragment) const {
  std::string resources;
  for (std::size_t first = 0; first < m_clusters.size(); first += kLayerCodesPerFont) {
    const std::size_t last = std::min(m_clusters.size(), first + kLayerCodesPerFont);
    // All codes share one empty glyph: it is never painted (render mode 3).
    PdfObject glyph;
    glyph.stream = "500 0 0 0 0 0 d1\n";
    fragment.objects.push_back(std::move(glyph));
    // The reference is taken from the last position, so it must be read before another object is
    // appended.
    const std::string glyph_ref = fragment_ref(fragment.objects.size() - 1);
    // Differences names its starting code once, and each /g after it takes the next code.
    std::string differences = "[1", widths = "[";
    for (std::size_t i = first; i < last; ++i) {
      differences += " /g";
      widths += i == first ? "500" : " 500";
    }
    PdfObject to_unicode;
    to_unicode.entries = {{"/Filter", "/FlateDecode"}};
    // The first code, 1, must match the offset that code_of() adds.
    to_unicode.stream = pdf_deflate(to_unicode_map("TextLayer-UCS", m_clusters, first, last, 1));
    fragment.objects.push_back(std::move(to_unicode));
    const std::size_t cmap_index = fragment.objects.size() - 1;
    PdfObject type3;
    type3.entries = {{"/Type", "/Font"},
                     {"/Subtype", "/Type3"},
                     {"/Name", layer_font_name(first)},
                     {"/FontBBox", "[0 -250 1000 950]"},
                     {"/FontMatrix", "[0.001 0 0 0.001 0 0]"},
                     {"/CharProcs", "<< /g " + glyph_ref + " >>"},
                     {"/Encoding", "<< /Type /Encoding /Differences " + differences + "] >>"},
                     {"/FirstChar", "1"},
                     {"/LastChar", std::to_string(last - first)},
                     {"/Widths", widths + "]"},
                     {"/Resources", "<< >>"},
                     {"/ToUnicode", fragment_ref(cmap_index)}};
    fragment.objects.push_back(std::move(type3));
    resources += " " + layer_font_name(first) + " " + fragment_ref(fragment.objects.size() - 1);
  }
  return resources;
}

}  // namespace qim_app_shared::calendar_export
