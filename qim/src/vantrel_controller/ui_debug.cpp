/*
 * Builds a diagnostic layer of coloured outlines and name labels over the widget tree and pushes
 * it as one batch. The first walk over the roots gathers the regions of widgets that do not paint
 * into the scene; the second draws strips and labels that keep clear of them. Both walks narrow
 * the clip the same way, and the second shares one accumulator, so earlier labels affect later
 * outlines and labels. Rectangles are a centre plus a size in units where the window spans 2 on
 * each axis, with y pointing up.
 */
#include "vantrel_controller/ui_debug.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "vantrel_controller/geometry.h"
#include "base/siphash.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {
namespace {

using vantrel_widgets::Rect;

// RGBA from 0 to 1, picked by widget id modulo 6: id 8 takes entry 2. The divisor in walk must
// match the number of rows here.
constexpr std::array<std::array<float, 4>, 6> kPalette{{{1.0f, 0.24f, 0.24f, 1.0f},
                                                        {0.08f, 0.82f, 1.0f, 1.0f},
                                                        {1.0f, 0.74f, 0.12f, 1.0f},
                                                        {0.12f, 0.94f, 0.48f, 1.0f},
                                                        {1.0f, 0.36f, 0.82f, 1.0f},
                                                        {0.72f, 0.48f, 1.0f, 1.0f}}};
// Centred on the origin with size 2, so it runs from -1 to 1 on both axes.
const Rect kWindow{0.0f, 0.0f, 2.0f, 2.0f};

// Overlap of two rectangles, or none when they only touch. With a from -1 to 1 and b from 0.5 to 2
// in x, the result has centre 0.75 and width 0.5. The negated tests also give none when an edge of
// a is NaN.
std::optional<Rect> intersect(const Rect& a, const Rect& b) {
  float min_x = a.min_x(), min_y = a.min_y(), max_x = a.max_x(), max_y = a.max_y();
  if (b.max_x() < max_x) max_x = b.max_x();
  if (b.max_y() < max_y) max_y = b.max_y();
  if (b.min_x() > min_x) min_x = b.min_x();
  if (b.min_y() > min_y) min_y = b.min_y();
  if (!(max_x > min_x) || !(max_y > min_y)) return std::nullopt;
  return Rect{(min_x + max_x) * 0.5f, (min_y + max_y) * 0.5f, max_x - min_x, max_y - min_y};
}

float area(const Rect& r) { return std::fabs(r.width * r.height); }

// What the second walk accumulates. mesh and rects describe the same outline pieces in two forms;
// labels holds the areas already taken by text, which later outlines and labels avoid.
struct Overlay {
  Mesh mesh;
  std::vector<BoxPrimitive> rects;
  std::vector<TextPrimitive> texts;
  std::vector<Rect> labels;
};

bool shown(const MountedWidget* e) { return e && e->visible && e->layout_visible; }

// Appends the visible part of each widget that does not paint into the scene. The descent stops at
// such a widget, since its region already stands for what lies below it.
void collect_unpainted(VantrelController& c, WidgetId id, const Rect& clip, std::vector<Rect>& out) {
  const MountedWidget* e = controller_entry(c, id);
  if (!shown(e)) return;
  auto b = controller_widget_bounds(c, id);
  if (!b) return;
  auto vis = intersect(*b, clip);
  if (!vis) return;
  if (!e->widget->passes_scene_input()) {
    out.push_back(*vis);
    return;
  }
  // Children are cut to this widget only when it clips them; otherwise they keep the clip handed
  // down from above.
  const Rect child_clip = e->layout_props.clip_children ? *vis : clip;
  for (WidgetId child : std::vector<WidgetId>(e->children)) collect_unpainted(c, child, child_clip, out);
}

// Tries the four corners of vis, then the same corners one label row further in, and returns the
// first spot that overlaps no placed label. If every spot overlaps, the one with the least total
// overlap wins, the earlier on a tie. None when the label is larger than vis.
std::optional<Rect> place_label(const Rect& vis, float lw, float lh, float gap_y, float inset_x, float inset_y,
                                const std::vector<Rect>& placed) {
  if (lw > vis.width || lh > vis.height) return std::nullopt;
  // With a height of 60, a label height of 18 and a gap of 2, 62 / 20 gives 3 rows. The clamp
  // keeps at least one row and at most four.
  const int rows = std::clamp(static_cast<int>(std::floor((vis.height + gap_y) / (lh + gap_y))), 1, 4);
  std::optional<Rect> best;
  float best_sum = std::numeric_limits<float>::infinity();
  for (int row = 0; row < rows; ++row) {
    const float step = row * (lh + gap_y);
    const float top_y = vis.max_y() - inset_y - step - lh * 0.5f;
    const float bottom_y = vis.min_y() + inset_y + step + lh * 0.5f;
    const float left_x = vis.min_x() + inset_x + lw * 0.5f;
    const float right_x = vis.max_x() - inset_x - lw * 0.5f;
    for (const auto& [x, y] : {std::pair{left_x, top_y}, {right_x, top_y}, {left_x, bottom_y}, {right_x, bottom_y}}) {
      // The insets can push a label past the edge of vis, so it is trimmed and the result may be
      // smaller than lw by lh.
      auto cut = intersect(Rect{x, y, lw, lh}, vis);
      if (!cut) continue;
      float sum = 0.0f;
      for (const Rect& p : placed) {
        if (auto o = intersect(*cut, p)) sum += area(*o);
      }
      if (sum == 0.0f) return cut;
      if (sum < best_sum) {
        best_sum = sum;
        best = cut;
      }
    }
  }
  return best;
}

// Parents are handled before their children, so a parent's label is in place when the children's
// outlines are cut. A widget that does not paint into the scene gets no outline or label, but its
// children are still visited.
void walk(VantrelController& c, WidgetId id, const Rect& clip, const std::vector<Rect>& unpainted, Overlay& o) {
  const MountedWidget* e = controller_entry(c, id);
  if (!shown(e)) return;
  auto b = controller_widget_bounds(c, id);
  if (!b) return;
  auto vis = intersect(*b, clip);
  if (!vis) return;
  const Viewport& vp = c.viewport;
  if (e->widget->passes_scene_input()) {
    const auto& colour = kPalette[id % 6];
    // Strips are 3 physical pixels thick: in a window 1200 wide that is 6 / 1200 = 0.005 units.
    // The floor of 0.0005 takes over above 12000 pixels.
    const float sx = std::max(2.0f * 3.0f / std::max(vp.width, 1.0f), 0.0005f);
    const float sy = std::max(2.0f * 3.0f / std::max(vp.height, 1.0f), 0.0005f);
    const Rect strips[4] = {{vis->x, vis->max_y() - sy * 0.5f, vis->width, sy},
                            {vis->x, vis->min_y() + sy * 0.5f, vis->width, sy},
                            {vis->min_x() + sx * 0.5f, vis->y, sx, vis->height},
                            {vis->max_x() - sx * 0.5f, vis->y, sx, vis->height}};
    // Outlines go around what must stay readable: the regions that are not
    // painted here and the labels already placed.
    std::vector<Rect> exclusions = unpainted;
    exclusions.insert(exclusions.end(), o.labels.begin(), o.labels.end());
    for (const Rect& s : strips) ui_debug_add_strip(o.mesh, o.rects, s, vp.width, vp.height, colour, exclusions);

    const float px_x = 2.0f * vp.scale / std::max(vp.width, 1.0f);  // one logical px in units
    const float px_y = 2.0f * vp.scale / std::max(vp.height, 1.0f);
    // Smaller widgets get an outline but no label; 18 logical pixels is the label's own height.
    if (vis->width >= 56.0f * px_x && vis->height >= 18.0f * px_y) {
      std::string_view name = e->widget->type_name();
      if (auto p = name.rfind("::"); p != std::string_view::npos) name = name.substr(p + 2);
      const std::string text = std::string(name) + " #" + std::to_string(id);
      // The width is estimated from the byte count, not measured: "Button #7" has 9 characters,
      // giving 64.5 logical pixels, 6 of them padding.
      const float lw_px = 6.5f * static_cast<float>(text.size()) + 6.0f;
      auto place = place_label(*vis, lw_px * px_x, 18.0f * px_y, 2.0f * px_y, 4.0f * px_x, 3.0f * px_y, o.labels);
      // A label that would touch an unpainted region is dropped; no other corner is tried for it.
      const bool clash = place && std::any_of(unpainted.begin(), unpainted.end(),
                                              [&](const Rect& u) { return intersect(*place, u).has_value(); });
      if (place && !clash) {
        o.labels.push_back(*place);
        TextPrimitive t(text);
        t.font_size = std::max(vantrel_widgets::quarter_pixel(std::max(11.0f * vp.scale, 1.0f)), 1.0f);
        t.line_height = std::max(vantrel_widgets::quarter_pixel(std::max(13.0f * vp.scale, 1.0f)), t.font_size);
        // Channel 0 goes into the lowest byte. The first palette colour becomes 255, 61, 61, 255
        // and packs to 0xFF3D3DFF.
        std::uint32_t packed = 0;
        for (int i = 0; i < 4; ++i) {
          const auto ch = static_cast<std::uint32_t>(std::clamp(std::lround(colour[i] * 255.0f), 0L, 255L));
          packed |= ch << (8 * i);
        }
        t.colour = packed;
        // The text box is 6 logical pixels narrower than the untrimmed label and 14 high instead
        // of 18. It is centred on the label, and its origin is the top left corner.
        t.box_width = std::max((lw_px - 6.0f) * px_x, 0.0f);
        t.box_height = std::max(14.0f * px_y, 0.0f);
        t.origin_x = place->x - t.box_width * 0.5f;
        t.origin_y = place->y + t.box_height * 0.5f;
        t.style = 3;
        o.texts.push_back(std::move(t));
      }
    }
  }
  const Rect child_clip = e->layout_props.clip_children ? *vis : clip;
  for (WidgetId child : std::vector<WidgetId>(e->children)) walk(c, child, child_clip, unpainted, o);
}

}  // namespace

// Left and right pieces take the full height of p, while those above and below take only the
// middle column, so pieces never overlap. Cutting -0.5 to 0.5 out of a square from -1 to 1 leaves
// four pieces. No overlap returns p whole; full cover returns nothing.
std::vector<Rect> rect_difference(const Rect& p, const Rect& e) {
  // Pieces this thin or thinner are dropped, so nearly matching edges leave no slivers.
  constexpr float eps = 1.1920929e-7f;
  float min_x = p.min_x(), min_y = p.min_y(), max_x = p.max_x(), max_y = p.max_y();
  if (e.max_x() < max_x) max_x = e.max_x();
  if (e.max_y() < max_y) max_y = e.max_y();
  if (e.min_x() > min_x) min_x = e.min_x();
  if (e.min_y() > min_y) min_y = e.min_y();
  if (!(max_x > min_x) || !(max_y > min_y)) return {p};
  std::vector<Rect> out;
  auto add = [&out](float l, float b, float r, float t) {
    if (std::fabs(r - l) > eps && std::fabs(t - b) > eps) out.push_back(Rect{(l + r) * 0.5f, (b + t) * 0.5f, r - l, t - b});
  };
  add(p.min_x(), p.min_y(), min_x, p.max_y());
  add(max_x, p.min_y(), p.max_x(), p.max_y());
  const float col_l = std::max(p.min_x(), min_x), col_r = std::min(p.max_x(), max_x);
  if (col_r - col_l > eps) {
    add(col_l, max_y, col_r, p.max_y());
    add(col_l, p.min_y(), col_r, min_y);
  }
  return out;
}

void ui_debug_add_strip(Mesh& mesh, std::vector<BoxPrimitive>& rects, const Rect& strip, float vw, float vh,
                        const std::array<float, 4>& colour, const std::vector<Rect>& exclusions) {
  std::vector<Rect> pieces{strip};
  // Each exclusion cuts what the previous ones left, so one strip can end up as many pieces or
  // none.
  for (const Rect& ex : exclusions) {
    std::vector<Rect> next;
    for (const Rect& p : pieces) {
      auto cut = rect_difference(p, ex);
      next.insert(next.end(), cut.begin(), cut.end());
    }
    pieces = std::move(next);
  }
  for (const Rect& p : pieces) {
    // At 65531 vertices the highest new index is 65534. Past the limit a piece gets no quad, but
    // its box record is still added.
    if (mesh.vertices.size() <= 65531) {  // keep indices within 16 bits
      const auto n = static_cast<std::uint16_t>(mesh.vertices.size());
      const float corners[4][2] = {{p.min_x(), p.min_y()}, {p.max_x(), p.min_y()}, {p.max_x(), p.max_y()},
                                   {p.min_x(), p.max_y()}};
      for (const auto& cr : corners) {
        QuadVertex v;
        v.x = cr[0];
        v.y = cr[1];
        v.colour = colour;
        mesh.vertices.push_back(v);
      }
      // Two triangles that share the diagonal between corners 0 and 2; n shifts them to this
      // quad's vertices.
      for (std::uint16_t i : {0, 1, 2, 2, 3, 0}) mesh.indices.push_back(static_cast<std::uint16_t>(n + i));
    }
    BoxPrimitive b;
    b.rect = p;
    // Left, top, right and bottom in physical pixels from the window's centre, with y turned to
    // point down. In an 800 by 600 window, x = -0.5 becomes -200 and y = 0.5 becomes -150.
    b.shape = {0.5f * vw * p.min_x(), -0.5f * vh * p.max_y(), 0.5f * vw * p.max_x(), -0.5f * vh * p.min_y()};
    b.fill = colour;
    b.kind = 5;
    rects.push_back(b);
  }
}

// Hashes the instance number, lowest byte first, followed by 12 zero bytes. Shifting fixes the
// byte order on every machine, and one controller keeps the same key from frame to frame. The
// buffer's length is part of the hashed input, so changing it changes the keys.
std::uint64_t ui_debug_overlay_key(std::uint64_t instance) {
  std::uint8_t bytes[20] = {};
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(instance >> (8 * i));
  return siphash13(bytes);
}

void controller_set_ui_debug(VantrelController& c, bool on) {
  if (c.ui_debug == on) return;
  c.ui_debug = on;
  controller_repaint_all(c, FullSceneReason::UiDebugChanged);
}

void ui_debug_push_overlay(VantrelController& c, VisualScene& scene) {
  std::vector<Rect> unpainted;
  const std::vector<WidgetId> roots = c.roots;
  // This pass must finish for all roots before any outline is drawn, because a root's outlines
  // also avoid unpainted regions of roots that come after it.
  for (WidgetId r : roots) collect_unpainted(c, r, kWindow, unpainted);
  Overlay o;
  for (WidgetId r : roots) walk(c, r, kWindow, unpainted, o);

  SceneBatch batch;
  batch.images = std::make_shared<const std::vector<ImagePrimitive>>();
  batch.rounded_rects = std::make_shared<const std::vector<BoxPrimitive>>(std::move(o.rects));
  batch.text_runs = std::make_shared<const std::vector<TextPrimitive>>(std::move(o.texts));
  batch.mesh = std::make_shared<const Mesh>(std::move(o.mesh));
  batch.fragment_key = ui_debug_overlay_key(c.instance);
  // The key stays fixed per controller, so the scene generation is what tells one overlay's
  // content from the next.
  batch.source_version = c.scene_generation;
  batch.z = std::numeric_limits<std::int32_t>::max();
  batch.clip = ClipRecord::rect(0.0f, 0.0f, 2.0f, 2.0f);
  batch.clip_mode = 3;
  batch.layer_flag = 1;
  visual_scene_push_batch(scene, std::move(batch));
}

}  // namespace qim::vantrel_controller
