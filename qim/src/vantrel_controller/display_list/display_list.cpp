/*
 * Builds, joins and moves display lists, and keeps process-wide counts of the image and text
 * records they hold. Each counted record owns one account, which a copy opens anew, a move hands
 * over and a destructor closes, so shuffling lists by move leaves the counters alone. Triangles
 * enter through a helper that picks a list with room for their 16-bit indices, opening nested
 * continuation layers when one is full. Translation shifts window-unit geometry and converts box
 * shapes to pixels, and the child variant takes the window origin out again.
 */
#include "vantrel_controller/display_list/display_list.h"

#include <cmath>
#include <utility>

#include "vantrel_controller/display_list/payload_counters.h"

namespace qim::vantrel_widgets {
namespace {

// Live rises by one for a new record and a clone alike, and count_drop takes it back with the same
// byte figure. Relaxed order is enough for plain tallies, but a reader may see one counter updated
// before the next.
void count_new(PayloadCounters& c, bool clone, std::uint64_t bytes) {
  (clone ? c.cloned : c.created).fetch_add(1, std::memory_order_relaxed);
  c.live.fetch_add(1, std::memory_order_relaxed);
  c.live_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

void count_drop(PayloadCounters& c, std::uint64_t bytes) {
  c.dropped.fetch_add(1, std::memory_order_relaxed);
  c.live.fetch_sub(1, std::memory_order_relaxed);
  c.live_bytes.fetch_sub(bytes, std::memory_order_relaxed);
}

}  // namespace

// ---- ImagePrimitive ----------------------------------------------------------

ImagePrimitive::ImagePrimitive() : m_counted(true) {
  count_new(scene_payload_counters().images, false, kImageBytes);
}

ImagePrimitive::ImagePrimitive(const ImagePrimitive& o)
    : rect(o.rect), tint(o.tint), corner_radii(o.corner_radii), colour_matrix(o.colour_matrix),
      colour_bias(o.colour_bias), reserved(o.reserved), scale(o.scale), image(o.image), clip(o.clip),
      frame(o.frame), reserved_byte(o.reserved_byte), m_counted(true) {
  // Counted as a clone of the fixed record size; the pixels are shared through the pointer and add
  // nothing.
  count_new(scene_payload_counters().images, true, kImageBytes);
}

ImagePrimitive::ImagePrimitive(ImagePrimitive&& o) noexcept
    : rect(o.rect), tint(o.tint), corner_radii(o.corner_radii), colour_matrix(o.colour_matrix),
      colour_bias(o.colour_bias), reserved(o.reserved), scale(o.scale), image(std::move(o.image)),
      clip(o.clip), frame(o.frame), reserved_byte(o.reserved_byte), m_counted(o.m_counted) {
  o.m_counted = false;  // the account moves with the record
}

ImagePrimitive& ImagePrimitive::operator=(const ImagePrimitive& o) {
  if (this == &o) return *this;
  // The copy opens its own account and the move assignment closes the old one, so overwriting a
  // counted image leaves the live count where it was.
  ImagePrimitive copy(o);
  return *this = std::move(copy);
}

ImagePrimitive& ImagePrimitive::operator=(ImagePrimitive&& o) noexcept {
  // Without this check a self-move would close the account of an image that is still in use.
  if (this == &o) return *this;
  // Has to run before `m_counted` is overwritten below, or the account of the old content would
  // never be closed.
  release();
  rect = o.rect;
  tint = o.tint;
  corner_radii = o.corner_radii;
  colour_matrix = o.colour_matrix;
  colour_bias = o.colour_bias;
  reserved = o.reserved;
  scale = o.scale;
  image = std::move(o.image);
  clip = o.clip;
  frame = o.frame;
  reserved_byte = o.reserved_byte;
  m_counted = o.m_counted;
  o.m_counted = false;
  return *this;
}

ImagePrimitive::~ImagePrimitive() { release(); }

// Clearing the flag makes a second call harmless, and a moved-from image, whose flag is already
// false, drops nothing.
void ImagePrimitive::release() {
  if (!m_counted) return;
  m_counted = false;
  count_drop(scene_payload_counters().images, kImageBytes);
}

// ---- TextPrimitive -----------------------------------------------------------

TextPrimitive::TextPrimitive() { count(false); }

// Members are initialised before the body runs, so the count includes the text just moved in.
TextPrimitive::TextPrimitive(std::string t) : text(std::move(t)) { count(false); }

TextPrimitive::TextPrimitive(const TextPrimitive& o)
    : text(o.text), accessible_text(o.accessible_text), spans(o.spans), glyphs(o.glyphs), colour(o.colour),
      origin_x(o.origin_x), origin_y(o.origin_y), box_width(o.box_width), box_height(o.box_height),
      font_size(o.font_size), line_height(o.line_height), style(o.style), style_bytes(o.style_bytes),
      style_value(o.style_value) {
  // Measured afresh instead of copied from `o`, whose text may have been edited since it was
  // counted.
  count(true);
}

TextPrimitive::TextPrimitive(TextPrimitive&& o) noexcept
    : text(std::move(o.text)), accessible_text(std::move(o.accessible_text)), spans(std::move(o.spans)),
      glyphs(std::move(o.glyphs)), colour(o.colour), origin_x(o.origin_x), origin_y(o.origin_y),
      box_width(o.box_width), box_height(o.box_height), font_size(o.font_size), line_height(o.line_height),
      style(o.style), style_bytes(o.style_bytes), style_value(o.style_value), m_counted_bytes(o.m_counted_bytes),
      m_counted(o.m_counted) {
  // The new object now answers for these bytes, so the destructor of `o` must not release them
  // again.
  o.m_counted = false;
  o.m_counted_bytes = 0;
}

TextPrimitive& TextPrimitive::operator=(const TextPrimitive& o) {
  if (this == &o) return *this;
  // Copying strings and vectors can throw; doing it into a local first leaves this object
  // untouched if it does.
  TextPrimitive copy(o);
  return *this = std::move(copy);
}

TextPrimitive& TextPrimitive::operator=(TextPrimitive&& o) noexcept {
  if (this == &o) return *this;
  release();
  text = std::move(o.text);
  accessible_text = std::move(o.accessible_text);
  spans = std::move(o.spans);
  glyphs = std::move(o.glyphs);
  colour = o.colour;
  origin_x = o.origin_x;
  origin_y = o.origin_y;
  box_width = o.box_width;
  box_height = o.box_height;
  font_size = o.font_size;
  line_height = o.line_height;
  style = o.style;
  style_bytes = o.style_bytes;
  style_value = o.style_value;
  m_counted = o.m_counted;
  m_counted_bytes = o.m_counted_bytes;
  o.m_counted = false;
  o.m_counted_bytes = 0;
  return *this;
}

TextPrimitive::~TextPrimitive() { release(); }

void TextPrimitive::count(bool clone) {
  // The bytes counted now are the ones released later, even if the text is
  // edited in between, so live bytes return to zero exactly.
  m_counted_bytes = kTextRunBytes + text.size() + accessible_text.size() + spans.size() * sizeof(TextSpan);
  // A run with the text "hello" and no spans is counted as 104 + 5 = 109 bytes. Glyphs are not
  // part of this figure.
  m_counted = true;
  count_new(scene_payload_counters().text_runs, clone, m_counted_bytes);
}

void TextPrimitive::release() {
  if (!m_counted) return;
  m_counted = false;
  // Uses the stored byte figure, so it has to be read before it is reset on the next line.
  count_drop(scene_payload_counters().text_runs, m_counted_bytes);
  m_counted_bytes = 0;
}

float quarter_pixel(float value) {
  if (std::isinf(value) || value >= 1e6f) return value;
  // 13.4 becomes 53.6, rounds to 54 and returns 13.5. Halves round away from zero, so 0.125 gives
  // 0.25; NaN passes through as NaN.
  return std::round(value * 4.0f) / 4.0f;
}

// ---- DisplayList ------------------------------------------------------------

bool DisplayList::draws_nothing() const {
  // A layer counts as drawing even when its nested list is empty.
  return indices.empty() && images.empty() && boxes.empty() && texts.empty() && layers.empty();
}

void push_box(DisplayList& list, BoxPrimitive box) {
  // Both opacity and blur must be above zero: a shadow with zero blur leaves the overflow
  // rectangle as it was.
  if (box.shadow_opacity > 0.0f && box.shadow_blur > 0.0f) {
    list.overflow = list.overflow ? rect_union(*list.overflow, box.rect) : box.rect;
    list.has_overflow = 1;
  }
  list.boxes.push_back(std::move(box));
}

namespace {

// Triangles index their vertices with 16 bits, so a list holds at most 65,536
// vertices; geometry beyond that continues in a nested layer at the same
// origin (drawn after the list's own triangles), never in wrapped indices.
DisplayList& triangle_target(DisplayList& list, std::size_t adding) {
  // With 65,532 vertices a quad still fits and its last index is 65,535; with 65,534 it would
  // reach 65,538 and goes to a continuation layer. The reference returned may point into `layers`,
  // so it is good only until that vector grows.
  if (list.vertices.size() + adding <= kMaxListVertices) return list;
  // Only the last layer is continued. If another kind of layer was added since, a new continuation
  // opens after it, which keeps the drawing order.
  if (list.layers.empty() || list.layers.back().kind != kContinuationLayer) {
    LayerPrimitive continuation;
    continuation.kind = kContinuationLayer;
    list.layers.push_back(std::move(continuation));
  }
  // An empty list accepts up to kMaxListVertices at once, so the recursion ends as long as
  // `adding` is no larger than that.
  return triangle_target(list.layers.back().list, adding);
}

}  // namespace

void push_quad(DisplayList& target, const Rect& r, const std::array<float, 4>& colour) {
  push_quad_edges(target, r.min_x(), r.min_y(), r.max_x(), r.max_y(), colour);
}

void push_quad_edges(DisplayList& target, float min_x, float min_y, float max_x, float max_y,
                     const std::array<float, 4>& colour) {
  DisplayList& list = triangle_target(target, 4);
  // Room for four vertices was made above, so the base is at most 65,532 and fits in 16 bits.
  const auto base = static_cast<std::uint16_t>(list.vertices.size());
  const float corners[4][2] = {{min_x, max_y}, {max_x, max_y}, {max_x, min_y}, {min_x, min_y}};
  for (const auto& c : corners) {
    QuadVertex v;
    v.x = c[0];
    v.y = c[1];
    v.colour = colour;
    list.vertices.push_back(v);
  }
  // Two triangles share the diagonal from corner 0 to corner 2; with base 8 the indices are 8, 9,
  // 10 and 10, 11, 8.
  for (std::uint16_t i : {0, 1, 2, 2, 3, 0}) list.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// The vertices of `other` go into one list as a block, because its triangles may refer to any of
// them. With 4 vertices already there, its indices 0, 1, 2 become 4, 5, 6. Layers are not carried
// over here; display_list_append moves those.
void display_list_extend_quads(DisplayList& into, const DisplayList& other) {
  DisplayList& target = triangle_target(into, other.vertices.size());
  const auto base = static_cast<std::uint16_t>(target.vertices.size());
  target.vertices.insert(target.vertices.end(), other.vertices.begin(), other.vertices.end());
  target.indices.reserve(target.indices.size() + other.indices.size());
  for (std::uint16_t i : other.indices) target.indices.push_back(static_cast<std::uint16_t>(i + base));
}

namespace {
template <typename T>
void move_all(std::vector<T>& to, std::vector<T>& from) {
  // An empty destination takes over the whole buffer; otherwise the items are moved one by one.
  // Either way accounts travel with their records and no clone is counted.
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.reserve(to.size() + from.size());
  for (auto& item : from) to.push_back(std::move(item));
  from.clear();
}
}  // namespace

void display_list_append(DisplayList& target, DisplayList&& other) {
  // Triangles go first, so a continuation layer opened for them lands ahead of the layers that
  // `other` brings.
  display_list_extend_quads(target, other);
  move_all(target.images, other.images);
  move_all(target.boxes, other.boxes);
  move_all(target.texts, other.texts);
  move_all(target.layers, other.layers);
  // The rectangles are joined as they stand, so both lists must already be relative to the same
  // origin.
  if (other.overflow) target.overflow = target.overflow ? rect_union(*target.overflow, *other.overflow) : *other.overflow;
  if (other.has_overflow == 1) target.has_overflow = 1;
  // The vertices and indices were copied rather than moved, so this is what empties them.
  other = DisplayList{};
}

DisplayList display_list_translate(DisplayList&& list, float dx, float dy, float viewport_width,
                                   float viewport_height) {
  DisplayList out = std::move(list);
  for (auto& v : out.vertices) {
    v.x += dx;
    v.y += dy;
  }
  // Where the new origin lands in window pixels (origin top-left, y down).
  const float px = viewport_width * (1.0f + dx) * 0.5f;
  // Window units run from -1 to 1 with y up, hence the minus. In an 800 by 600 viewport, dx 0.5
  // and dy 0.5 give px 600 and py 150.
  const float py = viewport_height * (1.0f - dy) * 0.5f;
  // Even a zero offset adds half the viewport to the shapes, so a list must go through this
  // conversion only once. NaN shapes stay NaN and keep their meaning as plain rectangles.
  for (auto& b : out.boxes) {
    b.rect = b.rect.moved(dx, dy);
    b.shape[0] += px;
    b.shape[1] += py;
    b.shape[2] += px;
    b.shape[3] += py;
  }
  for (auto& img : out.images) {
    img.rect = img.rect.moved(dx, dy);
    if (img.clip) {
      for (auto* r : {&img.clip->outer, &img.clip->inner}) {
        (*r)[0] += dx;
        (*r)[1] += dy;
        (*r)[2] += dx;
        (*r)[3] += dy;
      }
    }
    if (img.frame) *img.frame = img.frame->moved(dx, dy);
  }
  for (auto& t : out.texts) {
    t.origin_x += dx;
    t.origin_y += dy;
  }
  for (auto& l : out.layers) l.rect = l.rect.moved(dx, dy);  // nested lists stay relative to the layer
  if (out.overflow) *out.overflow = out.overflow->moved(dx, dy);
  return out;
}

DisplayList display_list_translate_child(DisplayList&& list, float dx, float dy, float viewport_width,
                                         float viewport_height) {
  DisplayList out = display_list_translate(std::move(list), dx, dy, viewport_width, viewport_height);
  // Undo the window origin the whole-list translation adds to the shapes.
  const float half_w = 0.5f * viewport_width, half_h = 0.5f * viewport_height;
  // Only the offset itself remains: with a width of 800 and dx 0.5, 600 less 400 leaves 200
  // pixels.
  for (auto& b : out.boxes) {
    b.shape[0] -= half_w;
    b.shape[1] -= half_h;
    b.shape[2] -= half_w;
    b.shape[3] -= half_h;
  }
  return out;
}

// The copy constructors count each image and text as a clone, nested lists included; retained
// lists are shared by pointer.
DisplayList display_list_clone(const DisplayList& list) { return list; }

}  // namespace qim::vantrel_widgets
