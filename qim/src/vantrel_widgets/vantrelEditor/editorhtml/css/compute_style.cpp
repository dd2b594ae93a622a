#include "vantrel_widgets/vantrelEditor/editorhtml/css/compute_style.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <optional>
#include <string>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/css/css_values.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/reader_limits.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/white_space.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

namespace {

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

float clamp_font_size(float size) { return std::clamp(size, kMinFontSize, kMaxFontSize); }

ComputedStyle inherit(const ComputedStyle& p) {
  ComputedStyle s;
  s.line_height = p.line_height;
  s.font_size = p.font_size;
  s.colour = p.colour;
  s.monospace = p.monospace;
  s.underline = p.underline;
  s.preserve_whitespace = p.preserve_whitespace;
  s.no_wrap = p.no_wrap;
  s.font_style = p.font_style;
  s.font_weight = p.font_weight;
  s.text_align = p.text_align;
  return s;
}

void apply_tag_defaults(ComputedStyle& s, std::string_view name, float parent_size) {
  s.display = CssDisplay::Inline;
  if (name.empty() || name.size() > 10) return;
  if (one_of(name, {"#document", "html", "main", "header", "footer", "section", "article", "div", "li"})) {
    s.display = CssDisplay::Block;
  } else if (name == "body") {
    s.display = CssDisplay::Block;
    s.margin = {8, 8, 8, 8};
  } else if (name == "p") {
    s.display = CssDisplay::Block;
    s.margin.top = s.margin.bottom = s.font_size;
  } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
    constexpr std::array<float, 6> kScale{2.0f, 1.5f, 1.17f, 1.0f, 0.83f, 0.67f};
    s.display = CssDisplay::Block;
    // Clamped so nested headings stay within the font size bounds.
    s.font_size = clamp_font_size(parent_size * kScale[static_cast<std::size_t>(name[1] - '1')]);
    s.font_weight = CssFontWeight::Bold;
    s.margin = {0.67f * s.font_size, 0, 0.67f * s.font_size, 0};
  } else if (name == "ul" || name == "ol") {
    s.display = CssDisplay::Block;
    s.margin.top = s.margin.bottom = s.font_size;
    s.padding.left = 40;
  } else if (name == "blockquote") {
    s.display = CssDisplay::Block;
    s.margin = {s.font_size, 40, s.font_size, 40};
  } else if (name == "pre") {
    s.display = CssDisplay::Block;
    s.margin.top = s.margin.bottom = s.font_size;
    s.monospace = s.preserve_whitespace = s.no_wrap = true;
  } else if (one_of(name, {"head", "meta", "link", "title", "style", "script", "template", "noscript"})) {
    s.display = CssDisplay::None;
  } else if (name == "a" || name == "u") {
    s.underline = true;
  } else if (name == "b" || name == "strong") {
    s.font_weight = CssFontWeight::Bold;
  } else if (name == "i" || name == "em") {
    s.font_style = CssFontStyle::Italic;
  } else if (name == "small") {
    s.font_size = clamp_font_size(parent_size * 0.8f);
  } else if (one_of(name, {"code", "samp", "kbd"})) {
    s.monospace = true;
  }
}

// A length of a box edge or border: percentages are of the element's font size.
std::optional<float> box_length(std::string_view text, float font_size) {
  const StyleLength l = parse_css_length(text, font_size);
  if (l.unit == LengthUnit::None) return std::nullopt;
  return l.unit == LengthUnit::Percent ? l.value * font_size / 100.0f : l.value;
}

void apply_box_shorthand(ComputedStyle& s, std::string_view property, std::string_view value) {
  const auto tokens = split_on_whitespace(value);
  if (tokens.empty() || tokens.size() > 4) return;
  std::array<float, 4> v{};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "auto") continue;
    const auto l = box_length(tokens[i], s.font_size);
    if (!l) return;
    v[i] = *l;
  }
  const std::size_t n = tokens.size();
  const std::size_t right = n == 1 ? 0 : 1;
  const std::size_t bottom = n <= 2 ? 0 : 2;
  const std::size_t left = n == 4 ? 3 : right;
  BoxEdges edges{v[0], v[right], v[bottom], v[left]};
  if (property == "padding") {
    for (float* e : {&edges.top, &edges.right, &edges.bottom, &edges.left}) *e = std::max(*e, 0.0f);
    s.padding = edges;
    return;
  }
  s.margin = edges;
  s.margin_left_auto = tokens[left] == "auto";
  s.margin_right_auto = tokens[right] == "auto";
}

void apply_font_family(ComputedStyle& s, std::string_view value) {
  for (;;) {
    const std::size_t comma = value.find(',');
    std::string_view family = trim_unicode_space(value.substr(0, comma));
    while (!family.empty() && (family.front() == '"' || family.front() == '\'')) family.remove_prefix(1);
    while (!family.empty() && (family.back() == '"' || family.back() == '\'')) family.remove_suffix(1);
    const std::string name = ascii_lower(family);
    if (one_of(name, {"arial", "roboto", "segoe ui", "system-ui", "helvetica", "sans-serif", "-apple-system"})) {
      s.monospace = false;
      return;
    }
    if (one_of(name, {"courier", "courier new", "monospace", "roboto mono"})) {
      s.monospace = true;
      return;
    }
    if (comma == std::string_view::npos) return;
    value.remove_prefix(comma + 1);
  }
}

void apply_declaration(ComputedStyle& s, std::string_view p, std::string_view v) {
  const float fs = s.font_size;
  if (p == "color") {
    if (auto c = parse_css_colour(v)) s.colour = *c;
  } else if (p == "background-color" || p == "background") {
    if (auto c = parse_css_colour(v)) s.background = *c;
  } else if (p == "font-weight") {
    s.font_weight = one_of(v, {"bold", "bolder", "600", "700", "800", "900"}) ? CssFontWeight::Bold
                                                                              : CssFontWeight::Normal;
  } else if (p == "font-style") {
    s.font_style = v == "italic" ? CssFontStyle::Italic : v == "oblique" ? CssFontStyle::Oblique : CssFontStyle::Normal;
  } else if (p == "font-family") {
    apply_font_family(s, v);
  } else if (p == "text-align") {
    s.text_align = v == "right"    ? CssTextAlign::Right
                   : v == "center"  ? CssTextAlign::Center
                   : v == "justify" ? CssTextAlign::Justify
                                    : CssTextAlign::Left;
  } else if (p == "text-decoration") {
    s.underline = v.find("underline") != std::string_view::npos;
  } else if (p == "line-height") {
    if (const auto n = parse_css_number(v)) {
      if (*n > 0) s.line_height = {LengthUnit::Percent, *n * 100.0f};
    } else if (const StyleLength l = parse_css_length(v, fs); l.unit != LengthUnit::None) {
      s.line_height = l;
    }
  } else if (p == "white-space") {
    s.preserve_whitespace = v == "pre" || v == "pre-wrap";
    s.no_wrap = v == "pre" || v == "nowrap";
  } else if (p == "display") {
    if (v == "none") s.display = CssDisplay::None;
    if (v == "block") s.display = CssDisplay::Block;
    if (v == "inline") s.display = CssDisplay::Inline;
  } else if (p == "width") {
    s.width = parse_css_length(v, fs);
  } else if (p == "max-width") {
    s.max_width = parse_css_length(v, fs);
  } else if (p == "margin" || p == "padding") {
    apply_box_shorthand(s, p, v);
  } else if (p.starts_with("margin-") || p.starts_with("padding-")) {
    const bool margin = p.starts_with("margin-");
    const std::string_view side = p.substr(margin ? 7 : 8);
    BoxEdges& edges = margin ? s.margin : s.padding;
    float* target = side == "top"      ? &edges.top
                    : side == "right"  ? &edges.right
                    : side == "bottom" ? &edges.bottom
                    : side == "left"   ? &edges.left
                                       : nullptr;
    const auto l = box_length(v, fs);
    if (target && l) *target = margin ? *l : std::max(*l, 0.0f);
  } else if (p == "border") {
    if (v == "none") {
      s.border_width = 0;
      return;
    }
    for (std::string_view token : split_on_whitespace(v)) {
      if (auto c = parse_css_colour(token)) {
        s.border_colour = *c;
      } else if (auto l = box_length(token, fs)) {
        s.border_width = std::max(*l, 0.0f);
      }
    }
  } else if (p == "border-width") {
    if (auto l = box_length(v, fs)) s.border_width = std::max(*l, 0.0f);
  } else if (p == "border-color") {
    if (auto c = parse_css_colour(v)) s.border_colour = *c;
  } else if (p == "border-radius") {
    if (auto l = box_length(v, fs)) s.border_radius = std::max(*l, 0.0f);
  }
}

bool entry_less(const CascadeEntry& a, const CascadeEntry& b) {
  if (a.important != b.important) return !a.important;
  if (a.specificity != b.specificity) return a.specificity < b.specificity;
  return a.rule_order < b.rule_order;
}

}  // namespace

void sort_cascade_entries(std::vector<CascadeEntry>& entries) {
  if (entries.size() > 20) {
    std::stable_sort(entries.begin(), entries.end(), entry_less);
    return;
  }
  for (std::size_t i = 1; i < entries.size(); ++i) {
    for (std::size_t j = i; j > 0 && entry_less(entries[j], entries[j - 1]); --j) std::swap(entries[j], entries[j - 1]);
  }
}

ComputedStyle compute_style(const ComputedStyle& parent, StyleSheet& sheet, std::size_t node) {
  assert(node < sheet.tree.size() && "style asked for a node outside the tree");
  const parser::HtmlNode& n = sheet.tree[node];
  ComputedStyle s = inherit(parent);
  apply_tag_defaults(s, n.name, parent.font_size);
  if (n.name == "#text") return s;

  std::vector<CascadeEntry> entries;
  for (std::size_t order = 0; order < sheet.rules.size() && sheet.budget.tests_left > 0; ++order) {
    const CssRule& rule = sheet.rules[order];
    if (!selector_matches(sheet.tree, node, rule.words, sheet.budget)) continue;
    for (const CssDeclaration& d : *rule.declarations) {
      entries.push_back({d.property, d.value, order, rule.specificity, d.important});
    }
  }
  CssDeclarations inline_declarations;
  if (const auto attribute = n.attributes.find("style"); attribute != n.attributes.end()) {
    inline_declarations = parse_css_declarations(attribute->second);
    for (const CssDeclaration& d : inline_declarations) {
      entries.push_back({d.property, d.value, std::numeric_limits<std::size_t>::max(), 1000, d.important});
    }
  }
  sort_cascade_entries(entries);

  for (const CascadeEntry& e : entries) {
    if (e.property != "font-size") continue;
    const StyleLength l = parse_css_length(e.value, parent.font_size);
    if (l.unit == LengthUnit::None) continue;
    s.font_size = clamp_font_size(l.unit == LengthUnit::Percent ? parent.font_size * l.value / 100.0f : l.value);
  }
  if (one_of(n.name, {"p", "ul", "ol", "pre", "blockquote"})) s.margin.top = s.margin.bottom = s.font_size;
  for (const CascadeEntry& e : entries) apply_declaration(s, e.property, e.value);
  return s;
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css
