/*
 * Keeps the parsed faces, glyph outlines and text layouts of one export render, so that repeated
 * glyphs and lines are worked out once. Outlines come from HarfBuzz fonts opened on demand from
 * the engine's face data, and their draw callbacks write SVG path data. Layouts come from the
 * glyph engine itself. All the caches live in the set and go with it.
 */
#include "calendar_export/export_fonts.h"

#include <cstdio>
#include <limits>
#include <cstdlib>

#include "calendar_export/export_number.h"
#include "vantrelGlyph/text_layout.h"

namespace qim_app_shared::calendar_export {

namespace vg = qim::vantrel_glyph;

namespace {

// Collects one outline as path data. Command letters separate the commands, so a space is needed
// only between the numbers inside one. `any` turns true at the first move-to, which tells a drawn
// glyph from a blank one.
struct PathSink {
  std::string data;
  bool any = false;
  void point(float x, float y) {
    append_export_number(data, x);
    data += ' ';
    append_export_number(data, y);
  }
};

PathSink& sink(void* p) { return *static_cast<PathSink*>(p); }

hb_draw_funcs_t* path_funcs() {
  // Built once for the process and made immutable, so all later calls share the same callbacks;
  // the sink arrives as draw data with each call.
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
          sink(d).data += 'M';
          sink(d).point(x, y);
          sink(d).any = true;
        }, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
          sink(d).data += 'L';
          sink(d).point(x, y);
        }, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x1, float y1, float x, float y, void*) {
          sink(d).data += 'Q';
          sink(d).point(x1, y1);
          sink(d).data += ' ';
          sink(d).point(x, y);
        }, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x1, float y1, float x2, float y2, float x,
              float y, void*) {
          sink(d).data += 'C';
          sink(d).point(x1, y1);
          sink(d).data += ' ';
          sink(d).point(x2, y2);
          sink(d).data += ' ';
          sink(d).point(x, y);
        }, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { sink(d).data += 'Z'; }, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

const std::optional<std::string>& ExportFontSet::glyph_path(vg::BuiltinFont face, std::uint32_t glyph) {
  // The face takes the upper 32 bits and the glyph the lower ones: face value 2 with glyph 5 gives
  // 8589934597, which no other pair can produce.
  const std::uint64_t key = (std::uint64_t(face) << 32) | glyph;
  if (auto it = m_paths.find(key); it != m_paths.end()) return it->second;
  hb_font_t* font = outline_font(face);
  std::optional<std::string> path;
  // A glyph index beyond the face is stored as "no outline", just like a blank glyph, so neither
  // is looked up in the font again. Entries are never erased, which keeps returned references
  // valid for the life of the set.
  if (glyph < hb_face_get_glyph_count(hb_font_get_face(font))) {
    PathSink out;
    hb_font_get_glyph_shape(font, glyph, path_funcs(), &out);
    if (out.any) path = std::move(out.data);
  }
  return m_paths.emplace(key, std::move(path)).first->second;
}

const vg::TextLayout& ExportFontSet::text_layout(std::string_view text, float size) {
  // Keyed by the text and the size's bits; a year's lines stay well inside
  // the bound, which only keeps a pathological export from growing it forever.
  constexpr std::size_t kMostLayouts = 50'000;
  std::string key(text);
  // The size always fills the last bytes of the key, so the same text at 8 and at 8.5 gets two
  // entries, and no text can run into another's size.
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  if (auto it = m_layouts.find(key); it != m_layouts.end()) return *it->second;
  // Drops every layout at once, before the new one is inserted. This is why a reference returned
  // earlier may not be kept across calls.
  if (m_layouts.size() >= kMostLayouts) m_layouts.clear();
  auto layout = std::make_unique<vg::TextLayout>();
  vg::TextLayoutRequest request;
  request.text = text;
  request.font_size = size;
  request.line_height = 1.2f * size;
  request.max_width = std::numeric_limits<float>::infinity();
  request.max_height = std::numeric_limits<float>::infinity();
  vg::glyph_layout_text(*layout, engine(), request);
  return *m_layouts.emplace(std::move(key), std::move(layout)).first->second;
}

ExportFontSet::ExportFontSet() : m_engine(vg::font_registry_load_builtin()) {}

ExportFontSet::~ExportFontSet() {
  // Runs before the members are destroyed, so the engine still exists while the fonts that read
  // its data are released.
  for (hb_font_t* font : m_fonts)
    if (font) hb_font_destroy(font);
}

hb_font_t* ExportFontSet::outline_font(vg::BuiltinFont face) {
  hb_font_t*& slot = m_fonts[std::size_t(face)];
  if (slot) return slot;
  const auto data = m_engine->face_data(face, vg::FontWeight::Normal);
  // The blob borrows the bytes without copying them, so they must outlive the font made from it.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), unsigned(data.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* parsed = hb_face_create(blob, m_engine->face_index(face, vg::FontWeight::Normal));
  // The face holds its own reference to the blob, as the font below does to the face, so the local
  // references can be given up straight away.
  hb_blob_destroy(blob);
  // HarfBuzz returns an empty face rather than null for data it cannot parse, so a glyph count of
  // zero is the sign of failure.
  if (hb_face_get_glyph_count(parsed) == 0) {
    std::fputs("bundled QIM font must parse\n", stderr);
    std::abort();
  }
  slot = hb_font_create(parsed);
  hb_face_destroy(parsed);
  const hb_variation_t weight{HB_TAG('w', 'g', 'h', 't'), 400.0f};
  hb_font_set_variations(slot, &weight, 1);  // a face without the axis ignores it
  const unsigned upem = hb_face_get_upem(hb_font_get_face(slot));
  hb_font_set_scale(slot, int(upem), int(upem));  // outlines in font units
  return slot;
}

unsigned ExportFontSet::units_per_em(vg::BuiltinFont face) {
  return hb_face_get_upem(hb_font_get_face(outline_font(face)));
}

ExportFontSet::Use::Use(ExportFontSet& set) : m_set(set) {
  // Nested use ends the process instead of carrying on; uses that follow one another are fine,
  // since the destructor clears the flag.
  if (m_set.m_in_use) {
    std::fputs("export outline cache entered twice\n", stderr);
    std::abort();
  }
  m_set.m_in_use = true;
}

ExportFontSet::Use::~Use() { m_set.m_in_use = false; }

}  // namespace qim_app_shared::calendar_export
