/*
 * Turns emoji clusters into Type 3 PDF fonts whose glyphs are bitmap images. While text is laid
 * out, code_of gives each distinct cluster a font name and a one-byte code; emit then shapes the
 * clusters, writes the images and fonts into a fragment and returns the resource entries that name
 * them. Call emit after the last code_of, since clusters added later are not in its output. The
 * parsed face and the cache of compressed bitmaps are shared by the process and used under one
 * mutex.
 */
#include "calendar_export/emoji_font.h"

#include <mutex>
#include <unordered_map>

#include <hb-ot.h>
#include <hb.h>
#include <png.h>

#include "calendar_export/export_number.h"
#include "calendar_export/to_unicode_map.h"
#include "vantrelGlyph/glyph_engine.h"

namespace qim_app_shared::calendar_export {

namespace {

namespace vg = qim::vantrel_glyph;
// A code is one byte and code 0 is taken by the blank glyph, which leaves 1 to 255.
constexpr std::size_t kCodesPerFont = 255;

// The colour emoji face, parsed once per process and only read afterwards.
hb_font_t* emoji_face() {
  static hb_font_t* font = [] {
    // Static because the blob below refers to the engine's bytes without copying them; they must
    // live as long as the font.
    static auto engine = vg::font_registry_load_builtin();
    const auto data = engine->face_data(vg::BuiltinFont::Emoji, vg::FontWeight::Normal);
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), unsigned(data.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    // Drops only this function's reference; the face keeps its own, as the font does for the face
    // below.
    hb_blob_destroy(blob);
    hb_font_t* f = hb_font_create(face);
    hb_face_destroy(face);
    const unsigned upem = hb_face_get_upem(hb_font_get_face(f));
    // With the scale equal to the units per em, HarfBuzz reports positions in font units, which
    // emit relies on when it converts them.
    hb_font_set_scale(f, int(upem), int(upem));
    return f;
  }();
  return font;
}

std::mutex& face_mutex() {
  static std::mutex m;
  return m;
}

// Decoded pixels split in two: three bytes per pixel in rgb and one in alpha, in the same pixel
// order.
struct Bitmap {
  unsigned width = 0, height = 0;
  std::string rgb, alpha;
};

bool decode_png(hb_blob_t* blob, Bitmap& out) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  // A glyph without a PNG yields an empty blob and ends here.
  if (!data || length == 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, length)) return false;
  image.format = PNG_FORMAT_RGBA;
  std::string rgba(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = image.width;
  out.height = image.height;
  out.rgb.reserve(std::size_t(out.width) * out.height * 3);
  out.alpha.reserve(std::size_t(out.width) * out.height);
  // PDF keeps an image's transparency in a separate mask, so the RGBA bytes are split: two pixels,
  // 8 bytes, become 6 of colour and 2 of alpha.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    out.rgb.append(rgba, i, 3);
    out.alpha += rgba[i + 3];
  }
  return true;
}

/// One glyph of the face as a page draws it, kept for the process: the same
/// emoji recur on page after page, and decoding and deflating their bitmaps
/// again for each page cost more than the rest of the font.
struct EmojiBitmap {
  bool drawn = false;  // false: the glyph has no extents or no readable bitmap
  hb_glyph_extents_t extents{};
  std::string width, height;  // of the bitmap, in pixels
  std::string alpha_stream, rgb_stream;  // deflated
};

/// The glyph's bitmap; the caller holds the face's mutex, which guards the cache too.
const EmojiBitmap& emoji_bitmap(hb_font_t* font, hb_codepoint_t glyph) {
  // References to elements of an unordered_map survive rehashing, so the returned one stays valid
  // as the cache grows.
  static std::unordered_map<hb_codepoint_t, EmojiBitmap> cache;
  auto [it, added] = cache.try_emplace(glyph);
  // Glyphs that could not be drawn are found here too, with drawn false, and are not decoded
  // again.
  if (!added) return it->second;
  EmojiBitmap& out = it->second;
  hb_blob_t* png = hb_ot_color_glyph_reference_png(font, glyph);
  Bitmap bitmap;
  if (hb_font_get_glyph_extents(font, glyph, &out.extents) && decode_png(png, bitmap)) {
    out.drawn = true;
    out.width = std::to_string(bitmap.width);
    out.height = std::to_string(bitmap.height);
    out.alpha_stream = pdf_deflate(bitmap.alpha);
    out.rgb_stream = pdf_deflate(bitmap.rgb);
  }
  hb_blob_destroy(png);
  return out;
}

std::string num(float v) { return format_export_number(v); }

}  // namespace

// A repeated cluster keeps its first number, and numbers follow the order of first use. Number 254
// gives /E1 with code 255, and number 255 gives /E2 with code 1. emit derives the same names and
// codes from the position in m_clusters, so both must change together.
std::pair<std::string, std::uint8_t> EmojiFontBuilder::code_of(const std::string& cluster) {
  auto [it, added] = m_index.emplace(cluster, m_clusters.size());
  if (added) m_clusters.push_back(cluster);
  return {"/E" + std::to_string(it->second / kCodesPerFont + 1), std::uint8_t(it->second % kCodesPerFont + 1)};
}

std::string EmojiFontBuilder::emit(PdfFragment& fragment) const {
  // Held until the end, because the references from emoji_bitmap and the shaping all use shared
  // state.
  std::lock_guard lock(face_mutex());
  hb_font_t* font = emoji_face();
  const float upem = float(hb_face_get_upem(hb_font_get_face(font)));
  // Converts font units to thousandths of an em, matching the 0.001 font matrix below: with 2048
  // units per em, an advance of 1024 becomes 500.
  const float unit = 1000.0f / upem;
  std::string resources;
  // One font per 255 clusters. With no clusters nothing is added and the result is empty.
  for (std::size_t first = 0; first < m_clusters.size(); first += kCodesPerFont) {
    const std::size_t last = std::min(m_clusters.size(), first + kCodesPerFont);
    // Code 0 is a blank "m" that is never shown: text extraction guesses a
    // Type 3 font's scale from its "m" (else from its first glyph, an emoji
    // far wider than a letter) and would take the emoji for text of twice
    // or more their size, apart from the words around them.
    PdfObject blank;
    // Sets a width of 600 and paints nothing; the same 600 opens the widths array.
    blank.stream = "600 0 d0\n";
    fragment.objects.push_back(std::move(blank));
    // The reference is taken right after the push, while the object is still the last one. The
    // differences start at code 0, so the names that follow take codes 1, 2 and so on.
    std::string char_procs = "<< /m " + fragment_ref(fragment.objects.size() - 1), differences = "[0 /m",
                widths = "[600", xobjects = "<<";
    for (std::size_t i = first; i < last; ++i) {
      const std::uint8_t code = std::uint8_t(i - first + 1);
      hb_buffer_t* buffer = hb_buffer_create();
      hb_buffer_add_utf8(buffer, m_clusters[i].data(), int(m_clusters[i].size()), 0, -1);
      hb_buffer_guess_segment_properties(buffer);
      // Shaping can join several code points into one glyph, but may also leave several, so the
      // loop below places each at the running pen position.
      hb_shape(font, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
      const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
      std::string proc;
      float pen = 0;
      for (unsigned g = 0; g < count; ++g) {
        const EmojiBitmap& bitmap = emoji_bitmap(font, infos[g].codepoint);
        if (bitmap.drawn) {
          const hb_glyph_extents_t& extents = bitmap.extents;
          // The mask goes in before the image because the image refers to it by index.
          PdfObject mask;
          mask.entries = {{"/Type", "/XObject"}, {"/Subtype", "/Image"}, {"/Width", bitmap.width},
                          {"/Height", bitmap.height}, {"/ColorSpace", "/DeviceGray"},
                          {"/BitsPerComponent", "8"}, {"/Filter", "/FlateDecode"}};
          mask.stream = bitmap.alpha_stream;
          fragment.objects.push_back(std::move(mask));
          const std::size_t mask_index = fragment.objects.size() - 1;
          PdfObject image;
          image.entries = {{"/Type", "/XObject"}, {"/Subtype", "/Image"}, {"/Width", bitmap.width},
                           {"/Height", bitmap.height}, {"/ColorSpace", "/DeviceRGB"},
                           {"/BitsPerComponent", "8"}, {"/Filter", "/FlateDecode"},
                           {"/SMask", fragment_ref(mask_index)}};
          image.stream = bitmap.rgb_stream;
          fragment.objects.push_back(std::move(image));
          // The cluster number and the glyph's place in it make the name unique within the font's
          // resources.
          const std::string name = "/I" + std::to_string(i) + "_" + std::to_string(g);
          xobjects += " " + name + " " + fragment_ref(fragment.objects.size() - 1);
          const float x = (pen + float(positions[g].x_offset + extents.x_bearing)) * unit;
          // HarfBuzz gives the height as negative, downwards from the top bearing: 950 with a
          // height of -1200 puts the lower edge at -250. PDF images are placed by their lower left
          // corner, and the matrix below negates the height to keep them upright.
          const float y = float(positions[g].y_offset + extents.y_bearing + extents.height) * unit;
          proc += "q " + num(float(extents.width) * unit) + " 0 0 " + num(float(-extents.height) * unit) + " " +
                  num(x) + " " + num(y) + " cm " + name + " Do Q\n";
        }
        // The pen also advances past glyphs without a bitmap, so the later ones keep their place.
        pen += float(positions[g].x_advance);
      }
      hb_buffer_destroy(buffer);
      // One string serves both the d0 operator and the widths array, so the two widths cannot
      // disagree.
      const std::string width = num(pen * unit);
      PdfObject glyph;
      glyph.stream = width + " 0 d0\n" + proc;
      fragment.objects.push_back(std::move(glyph));
      const std::string glyph_name = "/g" + std::to_string(code);
      char_procs += " " + glyph_name + " " + fragment_ref(fragment.objects.size() - 1);
      differences += " " + glyph_name;
      widths += " " + width;
    }
    PdfObject to_unicode;
    to_unicode.entries = {{"/Filter", "/FlateDecode"}};
    to_unicode.stream = pdf_deflate(to_unicode_map("Emoji-UCS", m_clusters, first, last, 1));
    fragment.objects.push_back(std::move(to_unicode));
    const std::size_t cmap_index = fragment.objects.size() - 1;
    PdfObject type3;
    // Codes run from 0 to the number of clusters in this font: three clusters give a last code of
    // 3 and four widths, the blank included.
    type3.entries = {{"/Type", "/Font"},
                     {"/Subtype", "/Type3"},
                     {"/Name", "/E" + std::to_string(first / kCodesPerFont + 1)},
                     {"/FontBBox", "[0 -300 1300 1100]"},
                     {"/FontMatrix", "[0.001 0 0 0.001 0 0]"},
                     {"/CharProcs", char_procs + " >>"},
                     {"/Encoding", "<< /Type /Encoding /Differences " + differences + "] >>"},
                     {"/FirstChar", "0"},
                     {"/LastChar", std::to_string(last - first)},
                     {"/Widths", widths + "]"},
                     {"/Resources", "<< /XObject " + xobjects + " >> >>"},
                     {"/ToUnicode", fragment_ref(cmap_index)}};
    fragment.objects.push_back(std::move(type3));
    // The name must equal the one code_of returned: a first of 255 gives /E2.
    resources += " /E" + std::to_string(first / kCodesPerFont + 1) + " " + fragment_ref(fragment.objects.size() - 1);
  }
  return resources;
}

}  // namespace qim_app_shared::calendar_export
