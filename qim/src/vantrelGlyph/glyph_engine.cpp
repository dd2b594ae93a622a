/*
 * Turns font files linked into the program into a ready engine and answers lookups on it. The
 * loader walks the BuiltinFont values, asks slot_files() for the files of each, wraps their bytes
 * in HarfBuzz objects and records them twice: `files` owns the records, `slots` points into them
 * by font. The lookups then go through `slots`, mostly by way of Impl::face(), which settles on
 * one file per font and weight. FreeType faces are absent after loading; the rasteriser opens them
 * on first use, and the destructor here closes them.
 */
#include "vantrelGlyph/glyph_engine.h"

#include <cstdlib>
#include <string>

#include <hb-ot.h>

#include "base/fatal.h"
#include "vantrelGlyph/emoji_svg.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/rich_layout.h"

// The two symbols mark the first byte and the one past the last, so the span's size is their
// distance. They are declared as arrays because only their addresses matter.
#define TAVIK_CARRIED_FONT(name)                                  \
  extern "C" const std::uint8_t tavik_font_##name##_start[];     \
  extern "C" const std::uint8_t tavik_font_##name##_end[];        \
  static std::span<const std::uint8_t> font_##name() {            \
    return {tavik_font_##name##_start, tavik_font_##name##_end};  \
  }

TAVIK_CARRIED_FONT(roboto_regular)
TAVIK_CARRIED_FONT(roboto_medium)
TAVIK_CARRIED_FONT(roboto_bold)
TAVIK_CARRIED_FONT(roboto_italic)
TAVIK_CARRIED_FONT(roboto_medium_italic)
TAVIK_CARRIED_FONT(roboto_bold_italic)
TAVIK_CARRIED_FONT(roboto_mono_regular)
TAVIK_CARRIED_FONT(roboto_mono_medium)
TAVIK_CARRIED_FONT(roboto_mono_semibold)
TAVIK_CARRIED_FONT(roboto_mono_bold)
TAVIK_CARRIED_FONT(emoji)
TAVIK_CARRIED_FONT(arabic_regular)
TAVIK_CARRIED_FONT(arabic_bold)
TAVIK_CARRIED_FONT(devanagari_regular)
TAVIK_CARRIED_FONT(devanagari_bold)
TAVIK_CARRIED_FONT(bengali_regular)
TAVIK_CARRIED_FONT(bengali_bold)
TAVIK_CARRIED_FONT(gurmukhi_regular)
TAVIK_CARRIED_FONT(gurmukhi_bold)
TAVIK_CARRIED_FONT(gujarati_regular)
TAVIK_CARRIED_FONT(gujarati_bold)
TAVIK_CARRIED_FONT(hebrew_regular)
TAVIK_CARRIED_FONT(hebrew_bold)
TAVIK_CARRIED_FONT(cjk_regular)

namespace qim::vantrel_glyph {
namespace {

struct CarriedFile {
  std::span<const std::uint8_t> data;
  // Position of the face within a font collection, 0 for a file holding a single face.
  unsigned index;
  std::uint16_t weight;
};

// The static files each slot holds, one per weight the file set has. Debian
// carries no variable Roboto, so the weight picks the nearest static file.
std::vector<CarriedFile> slot_files(BuiltinFont font) {
  const auto sans = std::vector<CarriedFile>{
      {font_roboto_regular(), 0, 400}, {font_roboto_medium(), 0, 500}, {font_roboto_bold(), 0, 700}};
  // The first file in each list is the 400 one, and nominal_glyph() relies on that place for its
  // answer.
  switch (font) {
    case BuiltinFont::SansRegular:
    case BuiltinFont::SansVariable: return sans;
    case BuiltinFont::SansItalic:
      return {{font_roboto_italic(), 0, 400}, {font_roboto_medium_italic(), 0, 500}, {font_roboto_bold_italic(), 0, 700}};
    case BuiltinFont::Monospace:
      return {{font_roboto_mono_regular(), 0, 400}, {font_roboto_mono_medium(), 0, 500},
              {font_roboto_mono_semibold(), 0, 600}, {font_roboto_mono_bold(), 0, 700}};
    case BuiltinFont::Emoji: return {{font_emoji(), 0, 400}};
    case BuiltinFont::Arabic: return {{font_arabic_regular(), 0, 400}, {font_arabic_bold(), 0, 700}};
    case BuiltinFont::Devanagari: return {{font_devanagari_regular(), 0, 400}, {font_devanagari_bold(), 0, 700}};
    case BuiltinFont::Bengali: return {{font_bengali_regular(), 0, 400}, {font_bengali_bold(), 0, 700}};
    case BuiltinFont::Gurmukhi: return {{font_gurmukhi_regular(), 0, 400}, {font_gurmukhi_bold(), 0, 700}};
    case BuiltinFont::Gujarati: return {{font_gujarati_regular(), 0, 400}, {font_gujarati_bold(), 0, 700}};
    case BuiltinFont::Hebrew: return {{font_hebrew_regular(), 0, 400}, {font_hebrew_bold(), 0, 700}};
    // The CJK collection's faces: 0 JP, 1 KR, 2 SC, 3 TC.
    case BuiltinFont::Japanese: return {{font_cjk_regular(), 0, 400}};
    // The four CJK slots share the same bytes and differ only in this index, so face_data() alone
    // does not tell them apart.
    case BuiltinFont::Korean: return {{font_cjk_regular(), 1, 400}};
    case BuiltinFont::SimplifiedChinese: return {{font_cjk_regular(), 2, 400}};
    case BuiltinFont::TraditionalChinese: return {{font_cjk_regular(), 3, 400}};
  }
  // A value without a case would get an empty slot, and face() and nominal_glyph() read front()
  // unchecked. A new BuiltinFont therefore needs a case above.
  return {};
}

}  // namespace

std::span<const std::uint8_t> carried_emoji_font() { return font_emoji(); }

GlyphEngine::Impl::Impl() = default;

GlyphEngine::Impl::~Impl() {
  for (auto& f : files) {
    // Null when no glyph of this file was ever rasterised. FreeType faces must close before their
    // library, since FT_Done_FreeType also destroys the faces still open in it.
    if (f->ft_face) FT_Done_Face(f->ft_face);
    hb_font_destroy(f->hb_font);
    hb_face_destroy(f->hb_face);
  }
  if (ft_library) FT_Done_FreeType(ft_library);
}

// Picks the file nearest in weight, the heavier one on a tie. With 400, 500 and 700 on hand, a
// wanted 600 moves from 400 to 500 (distance 100), then to 700 at the same distance. The result is
// mutable although the method is const, which lets the rasteriser store its FreeType face in it.
FaceFile& GlyphEngine::Impl::face(BuiltinFont font, FontWeight weight) const {
  const auto& list = slots[static_cast<std::size_t>(font)];
  const int want = weight_value(weight);
  FaceFile* best = list.front();
  for (FaceFile* f : list) {
    const int d = std::abs(int(f->weight) - want);
    const int bd = std::abs(int(best->weight) - want);
    if (d < bd || (d == bd && f->weight > best->weight)) best = f;
  }
  return *best;
}

// Returns 0, the missing-glyph id, when the font lacks the character. Only the slot's first file
// is asked, so weight plays no part.
std::uint32_t GlyphEngine::Impl::nominal_glyph(BuiltinFont font, char32_t cp) const {
  hb_codepoint_t gid = 0;
  hb_font_t* f = slots[static_cast<std::size_t>(font)].front()->hb_font;
  if (hb_font_get_nominal_glyph(f, cp, &gid)) return gid;
  // Symbol character maps place their glyphs at U+F000 plus the code point.
  if (cp < 256 && hb_font_get_nominal_glyph(f, 0xF000 + cp, &gid)) return gid;
  return 0;
}

GlyphEngine::GlyphEngine(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
GlyphEngine::~GlyphEngine() = default;

GlyphRasterCacheStats GlyphEngine::raster_cache_stats() const {
  GlyphRasterCacheStats s = m_impl->rasters.stats;
  // Counted from the map now, because glyph_rasterize() refreshes the stored figure only on a
  // miss.
  s.entries = m_impl->rasters.map.size();
  return s;
}

std::span<const std::uint8_t> GlyphEngine::face_data(BuiltinFont font, FontWeight weight) const {
  return m_impl->face(font, weight).data;
}

unsigned GlyphEngine::face_index(BuiltinFont font, FontWeight weight) const {
  return m_impl->face(font, weight).index;
}

std::unique_ptr<GlyphEngine> font_registry_load_builtin() {
  auto impl = std::make_unique<GlyphEngine::Impl>();
  for (std::size_t i = 0; i < kBuiltinFontCount; ++i) {
    // The loop number serves as both enum value and slot index, so the BuiltinFont values must run
    // from 0 without gaps.
    const auto font = static_cast<BuiltinFont>(i);
    for (const CarriedFile& carried : slot_files(font)) {
      // The carried bytes are wrapped, never copied.
      hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(carried.data.data()),
                                       static_cast<unsigned>(carried.data.size()), HB_MEMORY_MODE_READONLY,
                                       nullptr, nullptr);
      hb_face_t* face = hb_face_create(blob, carried.index);
      // The face holds its own reference to the blob, so this one can go at once.
      hb_blob_destroy(blob);
      // HarfBuzz returns an empty face instead of null for bytes it cannot read, hence the test on
      // the glyph count.
      if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        fatal(std::string(display_name(font)) +
              " should be embedded in the program and parseable by the shaping engine.");
      }
      auto file = std::make_unique<FaceFile>();
      file->data = carried.data;
      file->index = carried.index;
      file->weight = carried.weight;
      file->hb_face = face;
      file->upem = hb_face_get_upem(face);
      file->hb_font = hb_font_create(face);
      // With the scale equal to the units per em, shaping results come out in font design units:
      // at 2048 units, an advance of 1024 is half an em.
      hb_font_set_scale(file->hb_font, int(file->upem), int(file->upem));
      hb_font_make_immutable(file->hb_font);
      hb_ot_var_axis_info_t axis;
      unsigned count = 1;
      // The return value is the full number of axes, whatever room `count` offers.
      unsigned total = hb_ot_var_get_axis_infos(face, 0, &count, &axis);
      for (unsigned a = 0; a < total && a < 32; ++a) {
        // Reset on each pass because the call overwrites it with the number of axes written.
        unsigned one = 1;
        hb_ot_var_get_axis_infos(face, a, &one, &axis);
        if (axis.tag == HB_TAG('w', 'g', 'h', 't')) file->has_wght = true;
      }
      // Taken before the move below empties `file`. The record itself stays put when `files`
      // grows, so the pointer remains valid.
      impl->slots[i].push_back(file.get());
      impl->files.push_back(std::move(file));
    }
  }
  impl->svg_documents = std::make_unique<EmojiSvgDocumentCache>();
  // The constructor is private and open to this function as a friend, which std::make_unique is
  // not.
  return std::unique_ptr<GlyphEngine>(new GlyphEngine(std::move(impl)));
}

}  // namespace qim::vantrel_glyph
