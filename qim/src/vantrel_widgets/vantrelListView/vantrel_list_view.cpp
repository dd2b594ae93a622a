/*
 * Lays out, draws and scrolls a list whose rows run along one axis or are packed in columns,
 * optionally backed by a virtual list that mounts just part of its items. Layout turns child sizes
 * into placements, updates the scroll extent and publishes the visible range through cells shared
 * with the virtual list. Scrolling moves the offset at once, publishes a new range and leaves a
 * pending shift for the children, without waiting for a layout. The published range then decides
 * in sync_needed whether rows must be mounted or dropped, and the callback from
 * take_layout_callback does that work. Rectangles are centred on x and y in window units with y
 * pointing up, whereas offsets and extents are in layout pixels growing downwards, hence the sign
 * changes throughout.
 */
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/spinner_dots.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelListView/header/header_mount.h"
#include "vantrel_widgets/vantrelListView/refresh_feedback/feedback_paint.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list_sync.h"

// Sections: construction and setters; drawing; layout (linear, stack); scrolling; synchronisation.

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

constexpr float kEpsilon = 1.1920929e-7f;

bool same_colour(const std::optional<Rgba>& a, const std::optional<Rgba>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;  // exact: a NaN never equals
}

// Corner radii alone do not count as paint: such a decoration draws nothing, yet its radii still
// clip the children through m_clip_radii.
bool has_paint(const WidgetDecoration& d) {
  return d.top.kind >= 0 || d.right.kind >= 0 || d.bottom.kind >= 0 || d.left.kind >= 0;
}

// A length along an axis, clamped and held to the child's constraints (window units).
float constrained(float size, std::optional<float> min, std::optional<float> max, float k) {
  // The limits are in pixels and k converts them to window units. The maximum is applied last, so
  // it wins over a larger minimum: a minimum of 20 and a maximum of 10 give 10.
  float v = std::max(size, 0.0f);
  if (min && v < *min * k) v = *min * k;
  if (max && v > *max * k) v = *max * k;
  return std::max(v, 0.0f);
}

}  // namespace

// ---- construction and setters ----

VantrelListView::VantrelListView() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const float r = std::max(t.corner_radius, 0.0f);
  m_empty_style.fill = t.surface_fill;
  m_empty_style.decoration = WidgetDecoration::uniform(t.surface_border, 1.0f, r);
  m_empty_text_colour = t.text_colour;
  m_indicator_colour = t.accent;
  // The lower bounds keep the empty message readable under a theme with tiny or zero sizes. A row
  // height of 44 gives a box 176 wide and 29.92 high, unless 1.7 text sizes need more height. The
  // line height is never below the text size.
  m_empty_text_size = std::max(0.82f * t.body_text_size, 10.0f);
  m_empty_line_height = std::max(0.82f * t.dialog_title_size, m_empty_text_size);
  const float row = std::max(t.row_height, 1.0f);
  m_empty_width = std::max(4.0f * row, 120.0f);
  m_empty_height = std::max(0.68f * row, 1.7f * m_empty_text_size);
}

std::unique_ptr<VantrelListView> VantrelListView::with_virtual_list(VirtualListRef list) {
  auto view = std::make_unique<VantrelListView>();
  // The virtual list computes its offsets with a gap of 8 between rows, so the view has to place
  // rows with the same gap or the two would drift apart.
  view->row_spacing = 8.0f;
  // View and list must share the same cells, since the view publishes its range there and reads
  // the mounted window from there. They are taken before the list reference is moved away.
  view->m_cells = list->cells;
  view->m_virtual = std::move(list);
  return view;
}

bool VantrelListView::set_background(ListBackground background) {
  // The comparison and the copy of the radii both need the old or incoming value intact, so they
  // come before the move. The new background is stored even when it counts as equal.
  const bool differs = !same_colour(background.fill, m_background.fill) ||
                       !decoration_eq(background.decoration, m_background.decoration);
  m_clip_radii = background.decoration.corner_radii;
  m_background = std::move(background);
  return differs;
}

bool VantrelListView::set_empty(bool empty) { return std::exchange(m_empty, empty) != empty; }

bool VantrelListView::set_empty_text(std::string text) {
  if (text == m_empty_text) return false;
  m_empty_text = std::move(text);
  return true;
}

bool VantrelListView::set_stack_mode(std::optional<StackMode> mode) {
  if (mode == m_stack_mode) return false;
  const bool switched = mode.has_value() != m_stack_mode.has_value();
  m_stack_mode = std::move(mode);
  // Dropping the packed layout also drops the scroll anchor, because stack_layout takes its anchor
  // from the old cache. After a mode change the pixel offset is kept and clamped, not the item at
  // the top.
  m_stack_cache.reset();
  // Stacking works only downwards. Leaving stack mode does not restore an earlier horizontal axis.
  if (m_stack_mode) axis = ListAxis::Vertical;
  if (m_virtual) {
    m_virtual->stack_mode = m_stack_mode.has_value();
    m_virtual->stack_layout.reset();
    // layout_dirty forces a new packing, while extents_changed makes sync_needed and
    // take_redraw_request report work.
    m_virtual->layout_dirty = m_virtual->extents_changed = true;
    // The linear layout's spacers have no place among stacked rows (nor the
    // reverse): the rows are mounted again in the new arrangement.
    if (switched) m_virtual->rows_stale = true;
  }
  return true;
}

// ---- drawing ----

ViewportChange VantrelListView::repaint_on_viewport_change() const {
  // The background and the empty message depend on the viewport size, so they need repainting when
  // it changes; a list that draws neither asks for nothing.
  const bool paints = m_background.fill || has_paint(m_background.decoration) || m_empty;
  return paints ? ViewportChange::all() : ViewportChange{};
}

Rect VantrelListView::content_rect(const Rect& local, const LayoutContext& ctx) const {
  const float l = ctx.px_to_units_x(padding.left), r = ctx.px_to_units_x(padding.right);
  const float t = ctx.px_to_units_y(padding.top), b = ctx.px_to_units_y(padding.bottom);
  // Uneven padding moves the centre by half the difference. With left 10 and right 30 the centre
  // moves 10 to the left and the width shrinks by 40. The vertical term is b - t because y points
  // up.
  return Rect{local.x + (l - r) * 0.5f, local.y + (b - t) * 0.5f, std::max(local.width - l - r, 0.0f),
              std::max(local.height - t - b, 0.0f)};
}

std::optional<Rect> VantrelListView::pinned_strip(const Rect& content, const LayoutContext& ctx) const {
  if (axis != ListAxis::Vertical || !m_header.is_mounted()) return std::nullopt;
  return header_strip(content, m_header.extent, m_header.at_end, ctx);
}

Rect VantrelListView::child_clip_rect(const Rect& local, WidgetId child, const LayoutContext& ctx) const {
  const Rect content = content_rect(local, ctx);
  const auto strip = pinned_strip(content, ctx);
  // The header's own container keeps the full content area. Rows are cut at the strip so that they
  // do not show through the header while scrolling under it.
  if (!strip || child == m_header.container) return content;
  return below_header(content, *strip, m_header.at_end);
}

std::optional<WidgetId> VantrelListView::pinned_child() const {
  if (!m_header.is_mounted()) return std::nullopt;
  return m_header.container;
}

std::array<float, 4> VantrelListView::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  return physical_corner_radii(m_clip_radii, local, ctx);
}

void VantrelListView::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  if (m_background.fill || has_paint(m_background.decoration))
    paint_surface(out, local, ctx, m_background.fill.value_or(Rgba{0, 0, 0, 0}), m_background.decoration);
  if (axis == ListAxis::Vertical) {
    const Rect content = content_rect(local, ctx);
    if (m_refresh) paint_refresh_indicator(out, *m_refresh, content, ctx, m_indicator_colour, animation_seconds());
    paint_overscroll_pill(out, m_feedback.stretch, content, ctx, m_indicator_colour);
  }
  if (!m_empty) return;
  Rect area = content_rect(local, ctx);
  // The message is placed in the part left free by the header, the same area the rows would use.
  if (const auto strip = pinned_strip(area, ctx)) area = below_header(area, *strip, m_header.at_end);
  const float font_px = text_px(m_empty_text_size, ctx.scale), line_px = text_px(m_empty_line_height, ctx.scale);
  // A message longer than the box widens it, keeping a text size of room at
  // each end, as far as the area allows: a translation is never cut short.
  const float text_width = text_line_width(m_empty_text, font_px, line_px, {}) / std::max(ctx.scale, 1e-3f);
  const float w = std::min(ctx.px_to_units_x(std::max(m_empty_width, text_width + 2 * m_empty_text_size)), area.width);
  const float h = std::min(ctx.px_to_units_y(m_empty_height), area.height);
  float top = area.max_y() - std::min(ctx.px_to_units_y(m_empty_margin), area.height);
  // A vertical list moves the message with the overscroll and refresh offset, as it does its rows.
  // A horizontal one instead raises the box when needed, so that its bottom edge stays inside the
  // area.
  if (axis == ListAxis::Vertical) top -= ctx.px_to_units_y(visual_offset());
  else top = std::max(top, area.min_y() + h);
  const Rect box{area.x, top - h * 0.5f, w, h};
  SurfaceStyle style = m_empty_style;
  const Rgba f = style.fill.value_or(Rgba{0, 0, 0, 0});
  // The empty box takes the fill's mean brightness without its hue, at 55% of its alpha: a fill of
  // 0.2, 0.4, 0.6 becomes 0.4 in all three channels.
  const float grey = (f[0] + f[1] + f[2]) / 3.0f;
  style.fill = Rgba{grey, grey, grey, f[3] * 0.55f};
  paint_surface_style(out, box, ctx, style);
  TextStyleBytes centred{};
  centred[kAlignByte] = std::uint8_t(vantrel_glyph::TextAlign::Center);
  paint_text_layout(
      out, text_run(m_empty_text, box, font_px, line_px, packed_with_alpha(m_empty_text_colour, 0.55f), centred),
      std::nullopt);
}

std::optional<ScrollMetrics> VantrelListView::scroll_metrics() const {
  return ScrollMetrics{m_extent.offset(), m_extent.min_offset(), m_extent.max_offset(), m_extent.viewport_extent,
                       m_extent.span(), 0};
}

// ---- layout ----

void VantrelListView::reset_extent() {
  m_extent.viewport_extent = 0.0f;
  // A zero length also pulls the offset back to 0, so a list that becomes empty forgets its scroll
  // position. A scroll target not yet applied stays waiting for content that can scroll.
  m_extent.set_total_length(0.0f);
  m_published.reset();
  m_cells.range->set(std::nullopt);
}

void VantrelListView::publish(std::optional<VisibleRange> range) {
  m_cells.range->set(range);
  // A plain list asks for a frame only when the range differs from the last one. The virtual list
  // is asked about its end on every call, even for an unchanged range, because more_check may have
  // been set since.
  if (range != m_published) {
    m_published = range;
    if (!m_virtual) m_animation_request = true;
  }
  if (m_virtual && m_virtual->check_end_reached(m_published)) m_animation_request = true;
}

std::optional<std::vector<ChildPlacement>> VantrelListView::arrange_children(const Rect& local,
                                                                             const std::vector<ChildLayout>& children,
                                                                             const LayoutContext& ctx) {
  // Mounted rows may depend on the context, so a change is remembered and sync_needed reports it
  // after this layout.
  if (m_virtual && m_context != ctx) {
    m_context = ctx;
    m_context_changed = true;
  }
  std::vector<ChildPlacement> out;
  if (children.empty()) {
    reset_extent();
    return out;
  }
  Rect content = content_rect(local, ctx);
  // The header row sits on its strip and takes no part in scrolling.
  std::optional<std::size_t> header_index;
  std::optional<ChildPlacement> header_place;
  if (m_header.is_mounted()) {
    for (std::size_t i = 0; i < children.size() && !header_index; ++i)
      if (children[i].id == m_header.container) header_index = i;
  }
  // Points at the given children and switches to a copy only when a header has to be taken out,
  // which spares the copy in the common case.
  const std::vector<ChildLayout>* rows = &children;
  std::vector<ChildLayout> without_header;
  if (header_index) {
    if (const auto strip = pinned_strip(content, ctx)) {
      header_place = ChildPlacement{*strip, true};
      content = below_header(content, *strip, m_header.at_end);
    } else {
      // A horizontal list has no strip, so the header gets the whole content area and the rows
      // keep theirs undiminished.
      header_place = ChildPlacement{content, true};
    }
    without_header = children;
    without_header.erase(without_header.begin() + static_cast<std::ptrdiff_t>(*header_index));
    rows = &without_header;
  }
  if (m_empty) {
    // Rows stay mounted but hidden while the empty message is shown; a mounted header keeps its
    // place.
    for (const auto& c : *rows) out.push_back({c.requested, false});
    reset_extent();
    if (!m_virtual) m_animation_request = true;
  } else if (rows->empty()) {
    reset_extent();
  } else if (m_stack_mode) {
    stack_layout(content, *rows, ctx, out);
  } else {
    linear_layout(content, *rows, ctx, out);
  }
  // The result must match the children one for one, in order. For children A, header, B, the rows
  // give two placements and the header's goes back in at index 1.
  if (header_index) out.insert(out.begin() + static_cast<std::ptrdiff_t>(*header_index), *header_place);
  return out;
}

void VantrelListView::linear_layout(const Rect& content, const std::vector<ChildLayout>& children,
                                    const LayoutContext& ctx, std::vector<ChildPlacement>& out) {
  const bool vertical = axis == ListAxis::Vertical;
  const float k_main = vertical ? ctx.px_to_units_y(1.0f) : ctx.px_to_units_x(1.0f);
  const float k_cross = vertical ? ctx.px_to_units_x(1.0f) : ctx.px_to_units_y(1.0f);
  const float spacing = row_spacing * k_main;
  const float content_main = vertical ? content.height : content.width;
  const float content_cross = vertical ? content.width : content.height;

  // The first pass measures, because the scroll range must be known before anything is placed.
  // Hidden children keep extent 0 and add no gap: three shown rows of 100 px with a spacing of 8
  // make 316 px, so a 200 px viewport can scroll by 116.
  std::vector<float> extents(children.size(), 0.0f);
  float total = 0.0f;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& c = children[i];
    if (!c.visible) continue;
    extents[i] = vertical ? constrained(c.requested.height, c.min_height, c.max_height, k_main)
                          : constrained(c.requested.width, c.min_width, c.max_width, k_main);
    total += extents[i];
    ++shown;
  }
  if (shown > 1) total += static_cast<float>(shown - 1) * spacing;
  const float scrollable = std::max(total - content_main, 0.0f) / k_main;
  const float viewport = content_main / k_main;
  if (std::fabs(viewport - m_extent.viewport_extent) > kEpsilon) m_extent.viewport_extent = viewport;
  m_extent.set_total_length(scrollable);
  // A requested target waits until there is something to scroll, then is applied once and cleared.
  // It must follow set_total_length, since scroll_to clamps to the current range.
  if (scrollable > 0.0f && m_scroll_target) m_extent.scroll_to(*std::exchange(m_scroll_target, std::nullopt));

  const float visual = visual_offset();
  // The cursor is the leading edge of the next row. Scrolling down by 100 starts a vertical list
  // 100 px above the top edge, and overscroll pushes it down again; a horizontal list ignores
  // overscroll.
  float cursor = vertical ? content.max_y() + (m_extent.offset() - visual) * k_main
                          : content.min_x() - m_extent.offset() * k_main;

  const ListWindow window = m_cells.window->get();
  std::optional<VisibleRange> counted;
  const auto count_items = [&](std::uint64_t first, std::uint64_t last) {
    if (!counted) counted = VisibleRange{first, last, 0, window.total};
    counted->first = std::min(counted->first, first);
    counted->last = std::max(counted->last, last);
    counted->count += last - first + 1;
  };

  std::size_t index = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& c = children[i];
    if (!c.visible) {
      out.push_back({c.requested, false});
      continue;
    }
    const float e = extents[i];
    const float cross_req = vertical ? c.requested.width : c.requested.height;
    float cross = cross_alignment == CrossAlignment::Stretch ? content_cross
                                                             : std::max(std::min(cross_req, content_cross), 0.0f);
    cross = vertical ? constrained(cross, c.min_width, c.max_width, k_cross)
                     : constrained(cross, c.min_height, c.max_height, k_cross);
    const float lo = vertical ? content.min_x() : content.min_y();
    const float hi = vertical ? content.max_x() : content.max_y();
    // The default places the child at the start of the cross axis, which is the left edge for a
    // vertical list but the top for a horizontal one. The top is the larger y, so lo and hi swap
    // roles there and again for End.
    float cross_centre = (vertical ? lo : hi) + (vertical ? cross : -cross) * 0.5f;
    if (cross_alignment == CrossAlignment::Centre) cross_centre = (lo + hi) * 0.5f;
    if (cross_alignment == CrossAlignment::End) cross_centre = (vertical ? hi : lo) + (vertical ? -cross : cross) * 0.5f;
    if (cross_alignment == CrossAlignment::Stretch) cross_centre = (lo + hi) * 0.5f;
    Rect r = vertical ? Rect{cross_centre, cursor - e * 0.5f, cross, e} : Rect{cursor + e * 0.5f, cross_centre, e, cross};
    cursor += vertical ? -(e + spacing) : (e + spacing);
    out.push_back({r, true});

    // Which items this participant stands for.
    const bool overlaps = r.max_x() >= content.min_x() && r.min_x() <= content.max_x() &&
                          r.max_y() >= content.min_y() && r.min_y() <= content.max_y();
    // With a window, a child may be a spacer for many unmounted items. For first 10, count 3,
    // total 30 and both spacers, index 0 stands for items 0..9, indexes 1 to 3 for 10..12, and
    // index 4 for the 17 items 13..29. Without a window the child is its own item.
    std::uint64_t first_item = index, items = 1;
    if (window.count != 0 || window.total != 0) {
      const std::uint64_t lead = window.leading_spacer ? 1 : 0;
      if (window.leading_spacer && index == 0) {
        first_item = 0;
        items = window.first;
      } else if (window.trailing_spacer && index == window.count + lead) {
        first_item = window.first + window.count;
        items = window.total > first_item ? window.total - first_item : 0;
      } else {
        first_item = window.first + index - lead;
      }
    }
    // Counted before the overlap test, because children outside the view still take up an index.
    ++index;
    if (!overlaps || items == 0) continue;
    if (items == 1) {
      count_items(first_item, first_item);
    } else {
      // A spacer in view is split evenly among its items. If it stands for 10 items and its upper
      // half is above the view, the first visible one is 5; the end is held to 9 so that it never
      // reaches the next child's items.
      const float hidden_before = vertical ? r.max_y() - content.max_y() : content.min_x() - r.min_x();
      const float visible_end = vertical ? r.max_y() - content.min_y() : content.max_x() - r.min_x();
      const auto at = [&](float part) {
        return static_cast<std::uint64_t>(std::floor(static_cast<float>(items) * std::clamp(part / e, 0.0f, 1.0f)));
      };
      count_items(first_item + at(hidden_before), first_item + std::min(at(visible_end), items - 1));
    }
  }
  // Without a window the total is the number of visible children, known only after the loop.
  if (counted && counted->total == 0) counted->total = index;
  // A virtual list derives its range from offset and extents, not from the children placed here,
  // so the range is right even where a jump shows a spacer instead of mounted rows.
  publish(m_virtual ? m_virtual->visible_range(m_extent.offset(), m_extent.viewport_extent) : counted);
}

void VantrelListView::stack_layout(const Rect& content, const std::vector<ChildLayout>& children,
                                   const LayoutContext& ctx, std::vector<ChildPlacement>& out) {
  const float kx = ctx.px_to_units_x(1.0f), ky = ctx.px_to_units_y(1.0f);
  const float w = std::max(content.width / kx, 0.0f);
  std::optional<StackLayout>& cache = m_virtual ? m_virtual->stack_layout : m_stack_cache;
  const bool dirty = m_virtual && m_virtual->layout_dirty;
  // Packing covers the whole list, so its result is reused until the list marks it dirty or the
  // width changes. Scrolling alone only moves the placements below.
  if (!cache || dirty || cache->width != w) {
    std::optional<std::pair<std::uint64_t, float>> anchor;
    // Repacking can move an item to another row, so the first item of the top row is remembered
    // with the distance scrolled into it. At offset 80 in a row starting at 70 the distance is 10;
    // if that item then lands at 120, the offset becomes 130.
    if (cache && m_extent.viewport_extent > 0.0f) {
      if (auto row = stack_row_at(*cache, m_extent.offset())) {
        const std::uint64_t item = cache->rows[*row].first;
        anchor = {{item, m_extent.offset() - cache->items[item].y}};
      }
    }
    std::vector<float> heights;
    if (m_virtual) {
      // Heights are needed for the whole filtered list, not just the mounted rows, as an unmounted
      // item still decides where later ones go.
      for (std::uint64_t p = 0; p < m_virtual->filtered_count(); ++p) heights.push_back(m_virtual->extent_at(p));
    } else {
      for (const auto& c : children)
        if (c.visible) heights.push_back(constrained(c.requested.height, c.min_height, c.max_height, ky) / ky);
    }
    cache = stack_pack(*m_stack_mode, w, heights, row_spacing);
    if (m_virtual) m_virtual->layout_dirty = false;
    m_extent.viewport_extent = content.height / ky;
    // The new range has to be set before the anchor is restored, or scroll_to would clamp against
    // the old one. If the anchor item no longer exists, the offset is just clamped.
    m_extent.set_total_length(std::max(cache->total_height - m_extent.viewport_extent, 0.0f));
    if (anchor && anchor->first < cache->items.size())
      m_extent.scroll_to(cache->items[anchor->first].y + anchor->second);
  } else {
    m_extent.viewport_extent = content.height / ky;
    m_extent.set_total_length(std::max(cache->total_height - m_extent.viewport_extent, 0.0f));
  }
  if (cache->total_height > m_extent.viewport_extent && m_scroll_target)
    m_extent.scroll_to(*std::exchange(m_scroll_target, std::nullopt));

  const ListWindow window = m_cells.window->get();
  std::uint64_t index = 0;
  for (const auto& c : children) {
    if (!c.visible) {
      out.push_back({c.requested, false});
      continue;
    }
    // Stacked rows have no spacers, so the first mounted row is item window.first and takes its
    // absolute position from the packing.
    const std::uint64_t item = m_virtual ? window.first + index : index;
    ++index;
    // A child without a packed slot is hidden instead of reading past the end of the items.
    if (item >= cache->items.size()) {
      out.push_back({c.requested, false});
      continue;
    }
    const StackItemRect& s = cache->items[item];
    const float left = content.min_x() + s.x * kx;
    const float top = content.max_y() - (s.y - m_extent.offset() + visual_offset()) * ky;
    out.push_back({Rect{left + s.width * kx * 0.5f, top - s.height * ky * 0.5f, s.width * kx, s.height * ky}, true});
  }

  std::optional<VisibleRange> range;
  // The check for rows comes first because stack_row_at returns nothing for an empty layout. The
  // range is widened to whole rows, so an item counts as visible as soon as its row is.
  if (m_extent.viewport_extent > 0.0f && !cache->rows.empty()) {
    const auto& first = cache->rows[*stack_row_at(*cache, m_extent.offset())];
    const auto& last = cache->rows[*stack_row_at(*cache, m_extent.offset() + m_extent.viewport_extent)];
    range = VisibleRange{first.first, last.last, last.last - first.first + 1, cache->items.size()};
  }
  publish(range);
}

// ---- scrolling ----

std::optional<VisibleRange> VantrelListView::range_after_scroll() const {
  // Works out the range from the new offset without a layout, so that rows can be requested right
  // after a scroll. A virtual linear list and a packed stack can answer exactly from their own
  // data; a plain list has to estimate.
  if (m_virtual && !m_stack_mode) return m_virtual->visible_range(m_extent.offset(), m_extent.viewport_extent);
  const std::optional<StackLayout>& cache = m_virtual ? m_virtual->stack_layout : m_stack_cache;
  if (m_stack_mode && cache && !cache->rows.empty()) {
    const auto& first = cache->rows[*stack_row_at(*cache, m_extent.offset())];
    const auto& last = cache->rows[*stack_row_at(*cache, m_extent.offset() + m_extent.viewport_extent)];
    return VisibleRange{first.first, last.last, last.last - first.first + 1, cache->items.size()};
  }
  const std::uint64_t count = m_cells.window->get().total;
  if (count == 0) return m_published;
  // Adding one spacing to the content length makes it a whole number of row steps. Ten rows of 44
  // with a gap of 8 are 512 long, and 520 / 10 gives a step of 52. Rows of uneven size make this
  // an average.
  const float pitch = (std::max(row_spacing, 0.0f) + m_extent.max_offset() + m_extent.viewport_extent) /
                      static_cast<float>(count);
  const auto at = [&](float y) {
    return std::min(static_cast<std::uint64_t>(std::max(std::floor(y / std::max(pitch, 1.0f)), 0.0f)), count - 1);
  };
  const std::uint64_t first = at(m_extent.offset());
  const std::uint64_t last = std::max(first, at(m_extent.offset() + m_extent.viewport_extent));
  return VisibleRange{first, last, last - first + 1, count};
}

bool VantrelListView::scroll_by_wheel(float delta, const LayoutContext& ctx) {
  // The flag lets scroll_step tell a wheel from a drag, since only a wheel may start a wheel pull
  // on the refresh feedback.
  m_in_wheel = true;
  const bool moved = scroll_step(delta, ctx);
  m_in_wheel = false;
  return moved;
}

void VantrelListView::enable_refresh(RefreshCallback callback, float threshold, float maximum) {
  // Enabling again replaces the feedback object, so a pull or refresh in progress is dropped with
  // it.
  m_refresh.emplace(std::move(callback), threshold, maximum);
}

void VantrelListView::scroll_gesture_begin() {
  m_dragging = true;
  // Whether the list is at its top is settled when the drag starts and handed to the refresh
  // feedback then.
  if (m_refresh) m_refresh->begin_drag(m_extent.offset() <= m_extent.min_offset());
}

void VantrelListView::advance_feedback(Instant now) {
  m_feedback.advance(now);
  if (m_refresh) m_refresh->advance(now);
}

bool VantrelListView::scroll_step(float delta, const LayoutContext& ctx) {
  const bool vertical = axis == ListAxis::Vertical;
  const Instant now = clock();
  // Read before the feedback advances, so that the shift computed at the end includes movement
  // from the running animation as well as from this step.
  const float previous_visual = visual_offset();
  advance_feedback(now);
  m_hit_end = false;
  // The delta is in window units, where the full height is 2: a delta of 0.1 in a window 600 high
  // at scale 1 is 30 px.
  float L = delta * 0.5f * (vertical ? ctx.height : ctx.width) / ctx.scale;
  RefreshFeedback* refresh = vertical && m_refresh ? &*m_refresh : nullptr;
  bool wheel_pull = false;
  if (refresh && m_in_wheel && !m_dragging && std::fabs(L) > kEpsilon)
    wheel_pull = refresh->wheel_step(L, m_extent.offset() <= m_extent.min_offset(), now);
  const bool pulling = vertical && (m_dragging || wheel_pull);
  if (pulling) {
    // Stretch and refresh pull are given back before the rows move. Reversing a drag therefore
    // first closes the gap, and just the remainder scrolls the content.
    L = m_feedback.take_back(L);
    if (refresh) L = refresh->take_back(L);
  }

  // scroll_to reports the distance really moved. From 290 with a maximum of 300, a step of 30
  // moves 10 and leaves 20 as overscroll.
  const float moved = m_extent.scroll_to(m_extent.offset() + L).delta;
  if (vertical) {
    const float unconsumed = L - moved;
    if (unconsumed != 0.0f) {
      m_hit_end = true;
      // Overscroll at the top is offered to the refresh feedback first. The two empty branches are
      // deliberate: the distance has been used up there and must not stretch the list too. What
      // remains goes to the drag or wheel stretch, except that a wheel adds nothing while a
      // spring-back is running.
      if (unconsumed < 0.0f && refresh && refresh->pull(unconsumed)) {
      } else if (unconsumed < 0.0f && refresh && refresh->swallows_overflow()) {
      } else if (pulling) {
        m_feedback.add_drag_overscroll(unconsumed);
      } else if (!m_feedback.release_time) {
        m_feedback.add_wheel_overscroll(unconsumed, now);
      }
    }
  } else if (L != moved) {
    m_hit_end = true;
  }
  bool accepted = false;
  if (std::fabs(moved) > kEpsilon) {
    accepted = true;
    // Scrolling forward moves the rows up, which is positive y, or to the left, which is negative
    // x.
    m_pending_shift = vertical ? std::array<float, 2>{0.0f, moved * ctx.px_to_units_y(1.0f)}
                               : std::array<float, 2>{-moved * ctx.px_to_units_x(1.0f), 0.0f};
    // Only a real move looks for the end again: relayout can shift the end by
    // a rounding error, and a scroll that takes it up must not ask twice.
    if (m_virtual && std::fabs(m_extent.offset() - m_checked_offset) >= 0.5f) {
      m_virtual->more_check = true;
      m_checked_offset = m_extent.offset();
    }
    // The range goes out with the move itself, so the next sync_needed already sees the rows that
    // are wanted.
    publish(range_after_scroll());
  }
  // A wheel pull is released as soon as it reaches the threshold, whereas a drag is released in
  // scroll_gesture_end. wheel_pull can only be true with a refresh object, so the pointer is set
  // here.
  if (wheel_pull && refresh->progress() >= refresh->threshold()) {
    if (refresh->release(false, now)) m_animation_request = true;
    refresh->set_wheel_triggered();
  }
  const float visual = visual_offset();
  if (std::fabs(visual - previous_visual) > kEpsilon) {
    // Added to the scroll shift, since one step can change both. A scroll of 20 px with 5 px more
    // downward offset leaves a net move of 15 px up.
    auto shift = m_pending_shift.value_or(std::array<float, 2>{0.0f, 0.0f});
    shift[1] += -(visual - previous_visual) * ctx.px_to_units_y(1.0f);
    m_pending_shift = shift;
    m_relayout_pending = true;
    accepted = true;
  }
  update_deadline(now);
  return accepted;
}

bool VantrelListView::scroll_gesture_end(bool cancelled, Instant now) {
  m_dragging = false;
  // Worked out before release is called, because releasing may change the armed state and progress
  // that it reads.
  bool keeps_moving = m_feedback.stretch != 0.0f;
  if (m_refresh) {
    keeps_moving = keeps_moving || (m_refresh->armed() && m_refresh->progress() > 0.0f);
    // A drag that also stretched the list counts as cancelled for the refresh, so a leftover
    // stretch cannot trigger one.
    if (m_refresh->release(cancelled || m_feedback.stretch != 0.0f, now)) m_animation_request = true;
  }
  if (m_feedback.stretch != 0.0f) m_feedback.start_spring_back(now);
  m_feedback.accumulated = 0.0f;
  update_deadline(now);
  return keeps_moving;
}

void VantrelListView::advance_animation(Instant now, const LayoutContext& ctx) {
  // Does for a timer tick what scroll_step does for input: the change in visual offset becomes a
  // child shift and asks for a new layout. The scroll offset itself stays put, so no range is
  // published.
  const float before = visual_offset();
  advance_feedback(now);
  const float change = visual_offset() - before;
  if (std::fabs(change) > kEpsilon) {
    auto shift = m_pending_shift.value_or(std::array<float, 2>{0.0f, 0.0f});
    shift[1] += -change * ctx.px_to_units_y(1.0f);
    m_pending_shift = shift;
    m_relayout_pending = true;
  }
  update_deadline(now);
}

void VantrelListView::update_deadline(Instant now) {
  // Rebuilt from nothing on each call, so animation frames stop once neither a spring-back, a
  // refresh animation nor a hold is left.
  m_next_deadline.reset();
  const bool frames = m_feedback.release_time || (m_refresh && m_refresh->animating());
  // The step is one 120th of a second. If a refresh hold ends sooner, that earlier time wins.
  if (frames) m_next_deadline = now + std::chrono::nanoseconds(8'333'333);
  if (m_refresh && m_refresh->hold_until())
    m_next_deadline = m_next_deadline ? std::min(*m_next_deadline, *m_refresh->hold_until()) : m_refresh->hold_until();
}

std::optional<ContentShift> VantrelListView::take_children_shift() {
  if (!m_pending_shift) return std::nullopt;
  // The shift is handed out once and then cleared, so it cannot be applied twice. The pinned
  // header travels with it by id so that it can be told apart from the moving rows.
  const auto s = *std::exchange(m_pending_shift, std::nullopt);
  return ContentShift{pinned_child(), s[0], s[1]};
}

// ---- synchronisation ----

bool VantrelListView::sync_needed() const {
  if (*redraw_flag || m_context_changed || m_header.is_pending()) return true;
  if (!m_virtual) return false;
  const VirtualList& v = *m_virtual;
  if (v.rows_stale || v.extents_changed || v.selection_changed || v.empty_request != 2) return true;
  const auto visible = m_published ? std::optional<ItemRange>(ItemRange{m_published->first, m_published->last})
                                   : std::nullopt;
  // A moved visible range is recorded even when the mounted rows still cover
  // it, so the next sync knows the direction of motion.
  if (visible && visible != v.last_synced) return true;
  // The last test asks which rows should be mounted and compares that with what is mounted, using
  // the same function whose margins decide when a range may be kept.
  return list_mounted_range({visible, v.last_synced, v.mounted, v.filtered_count(), v.initial_rows, v.overscan}) !=
         v.mounted;
}

bool VantrelListView::take_redraw_request() {
  // Reads the flags without clearing them; redraw_flag is consumed in take_layout_callback.
  return *redraw_flag || m_header.is_pending() || (m_virtual && (m_virtual->extents_changed || m_virtual->selection_changed));
}

std::optional<LayoutCallback> VantrelListView::take_layout_callback() {
  if (!sync_needed()) return std::nullopt;
  // The flag is cleared when the callback is made, not when it runs, so a redraw requested in
  // between is kept for the next one. The callback receives the old value by copy.
  const bool flag = std::exchange(*redraw_flag, false);
  m_context_changed = false;
  if (!m_virtual) {
    if (!flag && !m_header.is_pending()) return std::nullopt;
    // Neither callback captures the view: they reach the list through the controller and its id.
    // The header is mounted before the children are read, so the loop sees the children as they
    // are afterwards. Just the list tiles among them are invalidated.
    return LayoutCallback([](vantrel_controller::VantrelController& c, WidgetId id) {
      list_view_mount_header(c, id);
      for (WidgetId child : vantrel_controller::controller_children_of(c, id))
        if (vantrel_controller::controller_widget_as<vantrel_list_tile::VantrelListTile>(c, child))
          vantrel_controller::controller_invalidate(c, child);
    });
  }
  // The callback holds its own copy of the list reference and does not go through the view to
  // reach the rows.
  return LayoutCallback([list = m_virtual, flag](vantrel_controller::VantrelController& c, WidgetId id) {
    list_view_mount_header(c, id);
    virtual_list_sync(c, id, *list, flag);
  });
}

void list_view_set_row_height(vantrel_controller::VantrelController& c, WidgetId row, float extent) {
  auto* e = vantrel_controller::controller_entry(c, row);
  if (!e) return;
  // The other layout properties are kept by editing a copy. Equal minimum and maximum pin the
  // height, so a row that requests 80 with an extent of 44 is laid out at 44. An unknown row is
  // left alone.
  auto props = e->layout_props;
  props.min_height = props.max_height = std::max(extent, 0.0f);
  vantrel_controller::controller_set_layout_props(c, row, props);
}

void replace_with_list_view(vantrel_controller::VantrelController& c, WidgetId id, float row_spacing) {
  if (!vantrel_controller::controller_entry(c, id)) return;
  auto view = std::make_unique<VantrelListView>();
  // NaN needs its own test because std::max(NaN, 0) returns NaN, which would spread into every row
  // position. Negative spacing becomes 0.
  view->row_spacing = std::isnan(row_spacing) ? 0.0f : std::max(row_spacing, 0.0f);
  vantrel_controller::controller_replace_widget(c, id, std::move(view));
  // Clears the limits set for the previous widget under this id, which would otherwise go on
  // constraining the list.
  vantrel_controller::controller_set_layout_props(c, id, {});
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
