#include "calendar_export/export_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "calendar_export/export_number.h"
#include "calendar_export/xml_escape.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/text_layout.h"

namespace qim_app_shared::calendar_export {

namespace vg = qim::vantrel_glyph;

namespace {

constexpr float kAgendaWidth = 515.0f;

bool on_char_boundary(std::string_view text, std::size_t offset) {
  return offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

std::vector<std::string_view> words_of(std::string_view segment) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < segment.size();) {
    std::size_t next = i;
    const char32_t cp = qim::utf8::decode(segment, next).value_or(0xFFFD);  // a broken byte is no space
    const std::size_t n = next > i ? next - i : 1;
    if (qim::is_unicode_space(cp)) {
      if (start != std::string_view::npos) words.push_back(segment.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += n;
  }
  if (start != std::string_view::npos) words.push_back(segment.substr(start));
  return words;
}

/// One character cluster of a drawn text as its invisible layer places it:
/// the bytes of the text it covers, its pen position and its width.
struct LayerCluster {
  std::size_t from = 0, to = 0;
  float x = 0, baseline = 0, advance = 0;
};

// The baseline of the line a glyph sits on, in the layout's own units.
float glyph_line_baseline(const vg::TextLayout& layout, const vg::GlyphPlacement& glyph) {
  const std::size_t index = std::size_t(&glyph - layout.glyphs.data());
  for (const vg::TextLine& line : layout.lines)
    if (index >= line.glyph_start && index < line.glyph_end) return line.baseline;
  return glyph.draw_y;
}

// The text as words a reader can find and copy, laid over its outlines and
// never painted: the page draws letters as outlines, which readers cannot
// read. Emoji are left out: they are characters of their own font already.
void append_text_layer(std::string& svg, std::string_view text, float size, const std::vector<LayerCluster>& layer) {
  const bool words = std::any_of(layer.begin(), layer.end(), [&](const LayerCluster& c) {
    return !words_of(text.substr(c.from, c.to - c.from)).empty();
  });
  if (!words) return;
  svg += "<text fill=\"none\" font-size=\"";
  append_export_number(svg, size);
  svg += "\">";
  for (const LayerCluster& c : layer) {
    const std::string escaped = xml_escape(text.substr(c.from, c.to - c.from));
    if (escaped.empty()) continue;
    svg += "<tspan x=\"";
    append_export_number(svg, c.x);
    svg += "\" y=\"";
    append_export_number(svg, c.baseline);
    svg += "\" textLength=\"";
    append_export_number(svg, std::max(c.advance, 0.0f));
    svg += "\">";
    svg += escaped;
    svg += "</tspan>";
  }
  svg += "</text>";
}

}  // namespace

float export_text_width(ExportFontSet& fonts, std::string_view text, float size) {
  return fonts.text_layout(text, size).width;
}

void draw_export_text(ExportPage& page, float x, float y, float size, std::string_view text,
                      std::string_view fill) {
  std::string& svg = page.svg;
  svg += "<g aria-label=\"";
  svg += xml_escape(text);
  svg += "\">";
  const vg::TextLayout& layout = page.fonts->text_layout(text, size);
  const float base = layout.lines.empty() ? 0.0f : layout.lines.front().baseline;
  ExportFontSet::Use use(*page.fonts);
  std::set<std::pair<std::size_t, std::size_t>> written;
  std::vector<LayerCluster> layer;
  std::set<std::pair<std::size_t, std::size_t>> layered;
  // The text's clusters, found once: a page asks for them at every glyph.
  std::vector<std::size_t> clusters;
  vg::grapheme_boundaries(text, clusters);
  for (const vg::GlyphPlacement& glyph : layout.glyphs) {
    const float gx = glyph.draw_x + x;
    const float gy = (glyph.draw_y + y) - base;
    std::size_t from = glyph.text_start;
    std::size_t to = glyph.text_end;
    const bool readable =
        to >= from && to <= text.size() && on_char_boundary(text, from) && on_char_boundary(text, to);
    if (readable) {
      // The layout may name one code point of a cluster (a flag's first
      // indicator); the cluster is the character the reader sees.
      // (`clusters` runs from 0 to the text's end, both included.)
      auto at = std::lower_bound(clusters.begin(), clusters.end(), from);
      if (at == clusters.end() || *at != from) from = at == clusters.begin() ? 0 : *std::prev(at);
      const auto next = std::upper_bound(clusters.begin(), clusters.end(), from);
      to = std::max(to, next == clusters.end() ? text.size() : *next);
    }
    if (glyph.font == vg::BuiltinFont::Emoji) {
      if (!readable) continue;
      if (!written.emplace(from, to).second) continue;
      svg += "<text x=\"";
      append_export_number(svg, gx);
      svg += "\" y=\"";
      append_export_number(svg, gy);
      svg += "\" font-family=\"Noto Color Emoji\" font-size=\"";
      append_export_number(svg, size);
      svg += "\">";
      svg += xml_escape(text.substr(from, to - from));
      svg += "</text>";
      continue;
    }
    if (readable) {
      // A cluster shaped into several glyphs is one character of the layer,
      // as wide as its glyphs together.
      if (!layer.empty() && layer.back().from == from && layer.back().to == to) {
        layer.back().advance += glyph.advance;
      } else if (layered.emplace(from, to).second) {
        layer.push_back({from, to, glyph.x + x, glyph_line_baseline(layout, glyph) + y - base, glyph.advance});
      }
    }
    const auto& path = page.fonts->glyph_path(glyph.font, glyph.glyph_id);
    if (!path) continue;
    const float scale = size / float(page.fonts->units_per_em(glyph.font));
    const std::uint64_t key = (std::uint64_t(glyph.font) << 32) | glyph.glyph_id;
    auto [def, first] = page.glyph_defs.try_emplace(key, std::uint32_t(page.glyph_defs.size()));
    if (first) {
      svg += "<defs><path id=\"g";
      svg += std::to_string(def->second);
      svg += "\" d=\"";
      svg += *path;
      svg += "\"/></defs>";
    }
    svg += "<use fill=\"";
    svg += fill;
    svg += "\" href=\"#g";
    svg += std::to_string(def->second);
    svg += "\" transform=\"translate(";
    append_export_number(svg, gx);
    svg += ' ';
    append_export_number(svg, gy);
    svg += ") scale(";
    append_export_number(svg, scale);
    svg += " -";
    append_export_number(svg, scale);
    svg += ")\"/>";
  }
  append_text_layer(svg, text, size, layer);
  svg += "</g>";
}

std::vector<std::string> wrap_agenda_text(ExportFontSet& fonts, std::string_view text) {
  return wrap_export_text(fonts, text, 10.0f, kAgendaWidth);
}

std::vector<std::string> wrap_export_text(ExportFontSet& fonts, std::string_view text, float size, float max_width) {
  std::vector<std::string> lines;
  auto width = [&](std::string_view t) { return export_text_width(fonts, t, size); };
  std::vector<std::size_t> bounds;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t feed = text.find('\n', from);
    const bool last = feed == std::string_view::npos;
    std::string_view segment = text.substr(from, last ? std::string_view::npos : feed - from);
    if (!segment.empty() && segment.back() == '\r' && !last) segment.remove_suffix(1);
    std::string line;
    for (const std::string_view word : words_of(segment)) {
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (width(candidate) <= max_width) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      vg::grapheme_boundaries(word, bounds);
      for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const std::string_view cluster = word.substr(bounds[k], bounds[k + 1] - bounds[k]);
        if (!line.empty() && width(line + std::string(cluster)) > max_width) lines.push_back(std::exchange(line, {}));
        line += cluster;
      }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    if (last) break;
    from = feed + 1;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::string fit_export_text(ExportFontSet& fonts, std::string_view text, float size, float max_width) {
  if (export_text_width(fonts, text, size) <= max_width) return std::string(text);
  std::vector<std::size_t> bounds;
  vg::grapheme_boundaries(text, bounds);
  // Drop whole clusters from the end until the rest and the ellipsis fit.
  for (std::size_t k = bounds.size(); k-- > 1;) {
    std::string cut(text.substr(0, bounds[k - 1]));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    cut += "\xE2\x80\xA6";
    if (export_text_width(fonts, cut, size) <= max_width || k == 1) return cut;
  }
  return "\xE2\x80\xA6";
}

}  // namespace qim_app_shared::calendar_export
