/*
 * Streams a page's SVG through libxml2's SAX parser and turns it straight into PDF drawing
 * operators, without building a tree. One Converter is the user data of the callbacks and holds
 * what they share: the operators written so far, the clips and outlines seen, and the text being
 * collected. Shapes are drawn at their start tag, while text waits for its end tag, when its
 * characters are complete. The page size, clip rectangles and outlines must precede the elements
 * that use them, as nothing is looked up again later. convert_svg_page then packs operators, glyph
 * forms and fonts into one fragment.
 */
#include "calendar_export/svg_to_pdf.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "calendar_export/emoji_font.h"
#include "calendar_export/export_number.h"
#include "calendar_export/text_layer_font.h"
#include "vantrel_colour/hex_colour.h"

namespace qim_app_shared::calendar_export {

namespace {

// In the SVG's own units. No conversion is needed, because the page matrix written at the svg
// element is in force wherever the rectangle is used.
struct ClipRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// State of one page's conversion. Operators go into content in document order, so a q written for
// a start tag must be matched by a Q before the enclosing element ends, or later drawing inherits
// the wrong matrix, colour or clip.
struct Converter {
  std::string content;
  // The base for percentage lengths. Both stay zero until the svg element is read, and a page that
  // ends with either at zero is refused.
  float width = 0, height = 0;
  std::map<std::string, ClipRect> clips;
  std::string clip_id;           // clipPath being read
  // Unclipped groups push false, so the stack depth equals the nesting depth and a closing tag
  // finds the entry of its own group.
  std::vector<bool> group_saved;  // per open <g>: whether it pushed a state
  bool in_text = false;
  float text_x = 0, text_y = 0, text_size = 0;
  std::string text;
  EmojiFontBuilder emoji;
  // The invisible text layer of a drawn text (<text fill="none"> with one
  // <tspan> per character cluster).
  TextLayerFontBuilder layer;
  // in_layer spans the invisible text element and in_span one tspan inside it; layer_open tells
  // whether BT has been written, which waits for the first cluster that is drawn.
  bool in_layer = false, in_span = false, layer_open = false;
  float layer_size = 0, span_x = 0, span_y = 0, span_length = 0;
  std::string layer_font, span_text;
  // Glyph outlines repeat on a page: each distinct outline is drawn once, as
  // a form, and placed wherever it occurs.
  struct ViewHash {
    using is_transparent = void;
    // Together with is_transparent this lets the maps be searched with a view into the parser's
    // buffer; a string is built when an entry is inserted.
    std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
  };
  // Path data to position in glyph_ops. That position is also the number in the form's resource
  // name, so glyph_ops may grow at its end but must not be reordered.
  std::unordered_map<std::string, std::size_t, ViewHash, std::equal_to<>> glyph_index;
  // A page fills thousands of glyphs with a handful of colours.
  std::unordered_map<std::string, std::optional<std::string>, ViewHash, std::equal_to<>> fills;
  std::vector<std::string> glyph_ops;
  // Outlines defined for placing by reference: id -> path data.
  bool in_defs = false;
  std::unordered_map<std::string, std::string, ViewHash, std::equal_to<>> defined;
  // The first parse error, without its trailing newline; empty while parsing goes well.
  std::string error;

  // Leaves a space behind the number, so that operands and operators can be appended without a
  // separator of their own.
  void number(float v) {
    append_export_number(content, v);
    content += ' ';
  }
};

// An element's attributes as views into the parser's buffer (no copies).
class Attributes {
 public:
  // Keys and values are borrowed and hold for the duration of the start_element call; whatever
  // must outlive it, such as a clip id or an outline, is copied into a string.
  void add(std::string_view key, std::string_view value) { m_items.emplace_back(key, value); }
  bool count(std::string_view key) const { return find(key) != nullptr; }
  // An absent attribute and an empty one look the same here; use count where the difference
  // matters.
  std::string_view view(std::string_view key) const {
    const auto* v = find(key);
    return v ? *v : std::string_view();
  }
  std::string operator[](std::string_view key) const { return std::string(view(key)); }
  std::string at(std::string_view key) const { return std::string(view(key)); }

 private:
  const std::string_view* find(std::string_view key) const {
    for (const auto& [k, v] : m_items)
      if (k == key) return &v;
    return nullptr;
  }
  std::vector<std::pair<std::string_view, std::string_view>> m_items;
};

// The number at `p` (before `end`) into `out`, and where it ends; `p` when
// none starts there. The pages write plain decimals, which from_chars reads
// as strtof would, without its locale and at a fraction of its cost.
const char* read_number(const char* p, const char* end, float& out) {
  // A number out of range still counts as read, so the caller moves past its digits and does not
  // stop or fall back there.
  const auto [next, error] = std::from_chars(p, end, out, std::chars_format::general);
  return error == std::errc{} || error == std::errc::result_out_of_range ? next : p;
}

// Text after the number is ignored, so "12px" gives 12. The fallback is returned when no number
// starts after the leading blanks.
float read_float(const std::string& text, float fallback = 0) {
  float v = 0;
  const char* begin = text.data();
  while (begin < text.data() + text.size() && (*begin == ' ' || *begin == '\t' || *begin == '\n')) ++begin;
  return read_number(begin, text.data() + text.size(), v) == begin ? fallback : v;
}

// A percentage is taken of whole: "100%" with a page width of 595 gives 595. An absent attribute
// gives 0, which for rx means square corners.
float read_length(const Attributes& a, const char* key, float whole) {
  if (!a.count(key)) return 0;
  const std::string value = a[key];
  if (!value.empty() && value.back() == '%') return read_float(value) / 100.0f * whole;
  return read_float(value);
}

// "r g b" of a paint; nothing for "none" or an unknown paint.
std::optional<std::string> paint_of(const std::string& text) {
  if (text == "white") return std::string("1 1 1");
  if (text == "black") return std::string("0 0 0");
  const auto rgb = qim::vantrel_colour::parse_hex_colour(text);
  if (!rgb) return std::nullopt;
  std::string out;
  // Channels 0 to 255 become the 0 to 1 range of the PDF colour operators: 255, 0, 0 divides to 1,
  // 0, 0.
  for (int i = 0; i < 3; ++i) {
    append_export_number(out, float((*rgb)[i]) / 255.0f);
    if (i < 2) out += ' ';
  }
  return out;
}

// paint_of of a glyph's fill, remembered for the page.
const std::optional<std::string>& fill_paint(Converter& c, std::string_view fill) {
  // Unknown paints are remembered too, as an empty optional, so they are parsed once. The returned
  // reference survives later insertions, because an unordered_map does not move its elements when
  // it grows.
  auto it = c.fills.find(fill);
  if (it == c.fills.end()) it = c.fills.emplace(std::string(fill), paint_of(std::string(fill))).first;
  return it->second;
}

// Sets the paint of an element and returns the painting operator.
std::string paint_operator(Converter& c, const Attributes& a) {
  // SVG fills with black when no fill is given, but draws no outline when no stroke is given;
  // hence the different defaults. The returned operator must be written after the path, whereas
  // the colours written here must come before it, since PDF allows no colour operators between
  // building a path and painting it.
  const auto fill_text = a.count("fill") ? a.at("fill") : std::string("black");
  const auto fill = paint_of(fill_text);
  const auto stroke = a.count("stroke") ? paint_of(a.at("stroke")) : std::nullopt;
  if (fill) c.content += *fill + " rg ";
  if (stroke) {
    c.content += *stroke + " RG ";
    c.number(a.count("stroke-width") ? read_float(a.at("stroke-width"), 1) : 1.0f);
    c.content += "w ";
  }
  if (fill && stroke) return "B";
  if (fill) return "f";
  if (stroke) return "S";
  // Neither paint applies: n ends the path without marking the page, so the path operators are
  // still properly closed off.
  return "n";
}

// Writes one cm per function, from left to right. A later cm acts on the points first, which is
// the SVG order: "translate(28 91) scale(2)" takes the point 1,1 to 2,2 and then to 30,93.
// Functions other than translate and scale are passed over.
void transform(Converter& c, const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('(', i);
    if (open == std::string::npos) break;
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    std::string name = text.substr(i, open - i);
    name.erase(0, name.find_first_not_of(" ,"));
    std::vector<float> args;
    const char* p = text.c_str() + open + 1;
    const char* end = text.c_str() + close;
    while (p < end) {
      float v = 0;
      const char* next = read_number(p, end, v);
      // Separators are stepped over one character at a time until a number starts.
      if (next == p) {
        ++p;
        continue;
      }
      args.push_back(v);
      p = next;
    }
    if (name == "translate" && !args.empty()) {
      c.content += "1 0 0 1 ";
      c.number(args[0]);
      // A single argument means no vertical shift for translate, but the same factor on both axes
      // for scale.
      c.number(args.size() > 1 ? args[1] : 0);
      c.content += "cm ";
    } else if (name == "scale" && !args.empty()) {
      c.number(args[0]);
      c.content += "0 0 ";
      c.number(args.size() > 1 ? args[1] : args[0]);
      c.content += "0 0 cm ";
    }
    i = close + 1;
  }
}

// Path data (M L H V Q C Z, upper and lower case) as PDF path operators.
void path_data(Converter& c, const std::string& d) {
  // The outer loop stops at the string's terminating null, while last bounds the number reading.
  // When a number is missing the function returns, and the operators written up to there stay in
  // content.
  const char* p = d.c_str();
  const char* const last = d.c_str() + d.size();
  char command = 0;
  // cx, cy is the current point and sx, sy the start of the subpath. PDF operators take absolute
  // coordinates, so both are tracked to resolve the lower case commands.
  float cx = 0, cy = 0, sx = 0, sy = 0;
  auto next_number = [&](float& out) {
    while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t') ++p;
    const char* end = read_number(p, last, out);
    if (end == p) return false;
    p = end;
    return true;
  };
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t') ++p;
    if (!*p) break;
    // Without a new letter the previous command is repeated, so "L1 1 2 2" draws two lines.
    if (std::isalpha(static_cast<unsigned char>(*p))) command = *p++;
    const bool rel = std::islower(static_cast<unsigned char>(command));
    const float ox = rel ? cx : 0, oy = rel ? cy : 0;
    float v[6];
    switch (std::toupper(static_cast<unsigned char>(command))) {
      case 'M':
        if (!next_number(v[0]) || !next_number(v[1])) return;
        cx = sx = ox + v[0];
        cy = sy = oy + v[1];
        c.number(cx), c.number(cy), c.content += "m ";
        // Further pairs after a moveto are lines: "M1 1 2 2" moves to 1,1 and draws to 2,2. The
        // replacement keeps the case, so relative pairs stay relative.
        command = rel ? 'l' : 'L';
        break;
      case 'L':
        if (!next_number(v[0]) || !next_number(v[1])) return;
        cx = ox + v[0], cy = oy + v[1];
        c.number(cx), c.number(cy), c.content += "l ";
        break;
      case 'H':
        if (!next_number(v[0])) return;
        cx = (rel ? cx : 0) + v[0];
        c.number(cx), c.number(cy), c.content += "l ";
        break;
      case 'V':
        if (!next_number(v[0])) return;
        cy = (rel ? cy : 0) + v[0];
        c.number(cx), c.number(cy), c.content += "l ";
        break;
      case 'Q': {
        for (int k = 0; k < 4; ++k)
          if (!next_number(v[k])) return;
        // PDF has no quadratic curve, so it is raised to a cubic one: each control point lies two
        // thirds of the way from its end point to the quadratic control. From 0,0 with control 3,3
        // to 6,0 the cubic controls are 2,2 and 4,2.
        const float qx = ox + v[0], qy = oy + v[1], x = ox + v[2], y = oy + v[3];
        c.number(cx + 2.0f / 3.0f * (qx - cx)), c.number(cy + 2.0f / 3.0f * (qy - cy));
        c.number(x + 2.0f / 3.0f * (qx - x)), c.number(y + 2.0f / 3.0f * (qy - y));
        c.number(x), c.number(y), c.content += "c ";
        cx = x, cy = y;
        break;
      }
      case 'C':
        for (int k = 0; k < 6; ++k)
          if (!next_number(v[k])) return;
        // The relative offsets of the three points all refer to the point before the curve, so cx
        // and cy change after the control points are written.
        c.number(ox + v[0]), c.number(oy + v[1]), c.number(ox + v[2]), c.number(oy + v[3]);
        cx = ox + v[4], cy = oy + v[5];
        c.number(cx), c.number(cy), c.content += "c ";
        break;
      case 'Z':
        c.content += "h ";
        // Closing returns the current point to the start of the subpath, where a following
        // relative command begins.
        cx = sx, cy = sy;
        break;
      default:
        return;  // outside the subset the pages write
    }
  }
}

void rounded_rect(Converter& c, float x, float y, float w, float h, float r) {
  // A radius beyond half the shorter side would make the corners overlap: a box of 20 by 18 with
  // radius 12 is drawn with 9.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) {
    c.number(x), c.number(y), c.number(w), c.number(h), c.content += "re ";
    return;
  }
  // Distance of the Bezier control points from the ends of a quarter circle, 4/3 * (sqrt(2) - 1)
  // of the radius, the usual approximation. The outline starts after the top left corner and runs
  // clockwise on the page.
  const float k = 0.5522848f * r;
  c.number(x + r), c.number(y), c.content += "m ";
  c.number(x + w - r), c.number(y), c.content += "l ";
  c.number(x + w - r + k), c.number(y), c.number(x + w), c.number(y + r - k), c.number(x + w), c.number(y + r), c.content += "c ";
  c.number(x + w), c.number(y + h - r), c.content += "l ";
  c.number(x + w), c.number(y + h - r + k), c.number(x + w - r + k), c.number(y + h), c.number(x + w - r), c.number(y + h), c.content += "c ";
  c.number(x + r), c.number(y + h), c.content += "l ";
  c.number(x + r - k), c.number(y + h), c.number(x), c.number(y + h - r + k), c.number(x), c.number(y + h - r), c.content += "c ";
  c.number(x), c.number(y + r), c.content += "l ";
  c.number(x), c.number(y + r - k), c.number(x + r - k), c.number(y), c.number(x + r), c.number(y), c.content += "c h ";
}

// A filled glyph outline at the element's transform: each distinct outline
// becomes one form of the page, drawn wherever it occurs.
void place_glyph(Converter& c, std::string_view d, const Attributes& a) {
  // The fill must be a known paint, as both callers in start_element check, because it is
  // dereferenced below. Colour and position are set outside the form, which inherits them, so one
  // outline serves differently coloured glyphs.
  auto it = c.glyph_index.find(d);
  if (it == c.glyph_index.end()) {
    it = c.glyph_index.emplace(std::string(d), c.glyph_ops.size()).first;
    // path_data appends to content, so the page's operators are set aside while the outline is
    // built and then put back.
    std::string page = std::move(c.content);
    c.content.clear();
    path_data(c, it->first);
    c.glyph_ops.push_back(std::move(c.content) + "f");
    c.content = std::move(page);
  }
  c.content += "q ";
  c.content += *fill_paint(c, a.view("fill"));
  c.content += " rg ";
  transform(c, a["transform"]);
  c.content += "/G";
  c.content += std::to_string(it->second);
  c.content += " Do Q\n";
}

// Elements are matched by local name, whatever their prefix. The order of the branches matters: a
// rect inside a clipPath, a path inside defs and a text without fill are caught before the general
// branches that would draw them.
void start_element(void* context, const xmlChar* local, const xmlChar*, const xmlChar*, int, const xmlChar**,
                   int count, int, const xmlChar** attributes) {
  Converter& c = *static_cast<Converter*>(context);
  const std::string name = reinterpret_cast<const char*>(local);
  Attributes a;
  for (int i = 0; i < count; ++i) {
    // libxml2 passes five pointers an attribute: local name, prefix, namespace, start of the value
    // and its end. The value is not null-terminated, so its length comes from the last two.
    const char* begin = reinterpret_cast<const char*>(attributes[i * 5 + 3]);
    const char* end = reinterpret_cast<const char*>(attributes[i * 5 + 4]);
    a.add(reinterpret_cast<const char*>(attributes[i * 5]), std::string_view(begin, std::size_t(end - begin)));
  }
  if (name == "svg") {
    c.width = read_float(a["width"]);
    c.height = read_float(a["height"]);
    if (c.width > 0 && c.height > 0) {
      // Maps the page onto the unit square and turns the y axis up: on a page of 595 by 842 the
      // corner 0,0 goes to 0,1 and the corner 595,842 to 1,0. The page's own content stream scales
      // the square back to full size.
      c.content += "q ";
      c.number(1.0f / c.width);
      c.content += "0 0 ";
      c.number(-1.0f / c.height);
      c.content += "0 1 cm\n";
    }
  } else if (name == "clipPath") {
    c.clip_id = a["id"];
  } else if (name == "rect" && !c.clip_id.empty()) {
    // Recorded and not drawn. A second rect in the same clipPath would replace the first.
    c.clips[c.clip_id] = {read_float(a["x"]), read_float(a["y"]), read_float(a["width"]), read_float(a["height"])};
  } else if (name == "rect") {
    c.content += "q ";
    const std::string op = paint_operator(c, a);
    rounded_rect(c, read_length(a, "x", c.width), read_length(a, "y", c.height), read_length(a, "width", c.width),
                 read_length(a, "height", c.height), read_length(a, "rx", c.width));
    c.content += op + " Q\n";
  } else if (name == "defs") {
    c.in_defs = true;
  } else if (name == "path" && c.in_defs) {
    // An outline without an id cannot be referred to and is dropped, not drawn.
    if (a.count("id")) c.defined.insert_or_assign(a.at("id"), a.at("d"));
  } else if (name == "use" && a.count("transform") && fill_paint(c, a.view("fill"))) {
    std::string_view href = a.view("href");
    if (href.empty() || href.front() != '#') return;
    // A reference to an outline not defined by now draws nothing and is no error.
    const auto def = c.defined.find(href.substr(1));
    if (def != c.defined.end()) place_glyph(c, def->second, a);
  } else if (name == "path" && a.count("transform") && !a.count("stroke") && fill_paint(c, a.view("fill"))) {
    place_glyph(c, a.view("d"), a);
  } else if (name == "path") {
    // Paths that are stroked, have no transform or have no usable fill are written in place. The
    // matrix and colours come first, as PDF does not allow them once the path has begun.
    c.content += "q ";
    if (a.count("transform")) transform(c, a["transform"]);
    const std::string op = paint_operator(c, a);
    path_data(c, a["d"]);
    c.content += op + " Q\n";
  } else if (name == "g") {
    bool saved = false;
    if (a.count("clip-path")) {
      const std::string v = a["clip-path"];
      const auto hash = v.find('#');
      // Takes the id out of the reference: in "url(#c3)" the hash is at 4 and the bracket at 7,
      // which leaves the two characters "c3".
      const std::string id = hash == std::string::npos ? v : v.substr(hash + 1, v.find(')', hash) - hash - 1);
      if (const auto it = c.clips.find(id); it != c.clips.end()) {
        c.content += "q ";
        c.number(it->second.x), c.number(it->second.y), c.number(it->second.w), c.number(it->second.h);
        // W n makes the rectangle the clip without painting it. The clip lasts until the Q that
        // the group's end tag writes.
        c.content += "re W n\n";
        saved = true;
      }
    }
    c.group_saved.push_back(saved);
  } else if (name == "text" && a.view("fill") == "none") {
    c.in_layer = true;
    c.layer_size = read_float(a["font-size"], 12);
    // Forces a new Tf for the first cluster of this text, whose size may differ from the previous
    // one's even if the font is the same.
    c.layer_font.clear();
  } else if (name == "tspan" && c.in_layer) {
    c.in_span = true;
    c.span_text.clear();
    c.span_x = read_float(a["x"]);
    c.span_y = read_float(a["y"]);
    c.span_length = read_float(a["textLength"]);
  } else if (name == "text") {
    c.in_text = true;
    c.text.clear();
    c.text_x = read_float(a["x"]);
    c.text_y = read_float(a["y"]);
    c.text_size = read_float(a["font-size"], 12);
  }
}

void end_element(void* context, const xmlChar* local, const xmlChar*, const xmlChar*) {
  Converter& c = *static_cast<Converter*>(context);
  const std::string name = reinterpret_cast<const char*>(local);
  if (name == "clipPath") {
    c.clip_id.clear();
  } else if (name == "defs") {
    c.in_defs = false;
  } else if (name == "g") {
    if (!c.group_saved.empty() && c.group_saved.back()) c.content += "Q\n";
    if (!c.group_saved.empty()) c.group_saved.pop_back();
  } else if (name == "tspan" && c.in_span) {
    c.in_span = false;
    // An empty cluster or a size of zero draws nothing; the size is also a divisor in the scaling
    // below.
    if (c.span_text.empty() || c.layer_size <= 0) return;
    const auto [font, code] = c.layer.code_of(c.span_text);
    if (!c.layer_open) {
      c.content += "BT 3 Tr ";
      c.layer_open = true;
    }
    if (font != c.layer_font) {
      c.content += font + " ";
      c.number(c.layer_size);
      c.content += "Tf ";
      c.layer_font = font;
    }
    // Each glyph of the layer is half an em wide; horizontal scaling gives
    // it the width the cluster takes on the page.
    c.number(std::max(c.span_length, 0.01f) / (0.5f * c.layer_size) * 100.0f);
    // The page matrix has y pointing down, so the text matrix flips it again to keep the glyphs
    // upright at the span's position.
    c.content += "Tz 1 0 0 -1 ";
    c.number(c.span_x);
    c.number(c.span_y);
    char hex[8];
    // The character code as a two-digit hex string: code 65 is written <41>.
    std::snprintf(hex, sizeof hex, "<%02X>", code);
    c.content += "Tm " + std::string(hex) + " Tj\n";
  } else if (name == "text" && c.in_layer) {
    c.in_layer = false;
    if (c.layer_open) c.content += "ET\n";
    c.layer_open = false;
  } else if (name == "text") {
    c.in_text = false;
    if (c.text.empty()) return;
    const auto [font, code] = c.emoji.code_of(c.text);
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", code);
    c.content += "BT " + font + " ";
    c.number(c.text_size);
    c.content += "Tf 1 0 0 -1 ";
    c.number(c.text_x);
    c.number(c.text_y);
    c.content += "Tm " + std::string(hex) + " Tj ET\n";
  } else if (name == "svg") {
    if (c.width > 0 && c.height > 0) c.content += "Q";
  }
}

// The parser may deliver one run of text in several pieces, so they are appended. Text of the
// invisible layer that lies outside its spans is dropped.
void characters(void* context, const xmlChar* text, int length) {
  Converter& c = *static_cast<Converter*>(context);
  if (c.in_span) c.span_text.append(reinterpret_cast<const char*>(text), std::size_t(length));
  else if (c.in_text) c.text.append(reinterpret_cast<const char*>(text), std::size_t(length));
}

void structured_error(void* context, xmlError* error) {
  Converter& c = *static_cast<Converter*>(context);
  // Warnings are ignored, and the first error is kept because later ones are often just its
  // consequences.
  if (c.error.empty() && error && error->level >= XML_ERR_ERROR) {
    c.error = error->message ? error->message : "unreadable SVG";
    while (!c.error.empty() && c.error.back() == '\n') c.error.pop_back();
  }
}

}  // namespace

// Converts one page with a Converter of its own, which the renderer relies on when it converts
// pages side by side. The prefix "SVG data parsing failed" is part of the contract:
// render_export_pdf looks for it and passes such errors on unchanged.
qim::Result<PdfFragment> convert_svg_page(std::string_view svg) {
  Converter c;
  // Only these callbacks: the library's own SAX2 defaults expect a parser
  // context as their user data, not the converter.
  xmlSAXHandler handler{};
  // libxml2 uses the namespace-aware element callbacks only when this mark is set.
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = start_element;
  handler.endElementNs = end_element;
  handler.characters = characters;
  handler.serror = structured_error;
  const int status = xmlSAXUserParseMemory(&handler, &c, svg.data(), int(svg.size()));
  if (status != 0 || !c.error.empty())
    return qim::fail("SVG data parsing failed: " + (c.error.empty() ? std::string("unreadable SVG") : c.error));
  if (c.width <= 0 || c.height <= 0) return qim::fail("SVG data parsing failed: the page has no size");

  PdfFragment fragment;
  fragment.objects.emplace_back();  // the form, filled below
  fragment.form = 0;
  std::string fonts;
  if (!c.emoji.empty()) fonts = c.emoji.emit(fragment);
  if (!c.layer.empty()) fonts += c.layer.emit(fragment);
  std::string glyphs;
  for (std::size_t i = 0; i < c.glyph_ops.size(); ++i) {
    PdfObject glyph;
    glyph.entries = {{"/Type", "/XObject"}, {"/Subtype", "/Form"}, {"/BBox", "[-10000 -10000 20000 20000]"},
                     {"/Filter", "/FlateDecode"}};
    // The loop index names the form and must equal the number place_glyph wrote into the content.
    glyph.stream = pdf_deflate(c.glyph_ops[i]);
    fragment.objects.push_back(std::move(glyph));
    glyphs += " /G" + std::to_string(i) + " " + fragment_ref(fragment.objects.size() - 1);
  }
  // The reference is taken after the last object has been added; growing the vector would leave it
  // dangling.
  PdfObject& form = fragment.objects[0];
  form.entries = {{"/Type", "/XObject"}, {"/Subtype", "/Form"}, {"/BBox", "[0 0 1 1]"}};
  std::string resources;
  if (!fonts.empty()) resources += " /Font <<" + fonts + " >>";
  if (!glyphs.empty()) resources += " /XObject <<" + glyphs + " >>";
  if (!resources.empty()) form.entries.emplace_back("/Resources", "<<" + resources + " >>");
  form.entries.emplace_back("/Filter", "/FlateDecode");
  form.stream = pdf_deflate(c.content);
  return fragment;
}

}  // namespace qim_app_shared::calendar_export
