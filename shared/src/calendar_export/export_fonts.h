#pragma once
// The fonts of one export render: the carried faces for layout, and the
// faces parsed for outlines on first use. One render thread uses a set.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <hb.h>

#include "vantrelGlyph/glyph_engine.h"

namespace qim::vantrel_glyph {
struct TextLayout;  // held by pointer in the layout cache
}

namespace qim_app_shared::calendar_export {

class ExportFontSet {
 public:
  ExportFontSet();
  ~ExportFontSet();
  ExportFontSet(const ExportFontSet&) = delete;
  ExportFontSet& operator=(const ExportFontSet&) = delete;

  qim::vantrel_glyph::GlyphEngine& engine() { return *m_engine; }
  /// The face parsed for outlines, its weight axis at 400; parsed once.
  hb_font_t* outline_font(qim::vantrel_glyph::BuiltinFont face);
  unsigned units_per_em(qim::vantrel_glyph::BuiltinFont face);
  /// The glyph's outline as SVG path data in font units, walked once per
  /// render; none for a glyph without an outline.
  const std::optional<std::string>& glyph_path(qim::vantrel_glyph::BuiltinFont face, std::uint32_t glyph);

  /// `text` laid out at `size` on one unbounded line, kept for the render:
  /// lines, titles and headings recur, and wrapping measures each line more
  /// than once. The reference lasts until the next call.
  const qim::vantrel_glyph::TextLayout& text_layout(std::string_view text, float size);

  /// Marks the outline cache in use for one drawing call; entering twice is a
  /// broken invariant.
  class Use {
   public:
    explicit Use(ExportFontSet& set);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    ExportFontSet& m_set;
  };

 private:
  std::unique_ptr<qim::vantrel_glyph::GlyphEngine> m_engine;
  std::array<hb_font_t*, qim::vantrel_glyph::kBuiltinFontCount> m_fonts{};
  std::unordered_map<std::uint64_t, std::optional<std::string>> m_paths;
  std::unordered_map<std::string, std::unique_ptr<qim::vantrel_glyph::TextLayout>> m_layouts;
  bool m_in_use = false;
};

}  // namespace qim_app_shared::calendar_export
