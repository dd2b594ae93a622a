/*
 * Turns taps, keys, page steps and screen-reader actions into a tab switch, then draws the strip
 * and places the pages from it. These inputs end in switch_to, which records source, target, start
 * and duration; progress derives the eased position from the clock for both arrange_children and
 * render. Only arrange_children clears a finished switch, so next_deadline keeps asking for a
 * frame until a layout has run. Stored indices may be stale or name a disabled tab, so they pass
 * through normalised. Screen-reader cells rest on the rectangle kept by the last render.
 */
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"

#include <algorithm>
#include <cmath>

#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_tab_view {

// Aims for 18 px of margin on each side, with a floor of 20 px and a cap 2 px short of the tab. A
// width of 200 gives 164; 30 leaves 2, raised to 20; 15 is raised to 20 as well, then capped at
// 13.
float tab_indicator_width(float w) { return std::min(std::max(w - 2.0f * std::min(18.0f, w / 2.0f - 1.0f), 20.0f), w - 2.0f); }

// The clamp holds a time before the start at 0. At p = 0.5 the result is 1 - 0.125 = 0.875, so
// most of the movement comes early.
float tab_switch_eased(float p) { return 1.0f - std::pow(1.0f - std::clamp(p, 0.0f, 1.0f), 3.0f); }

// Copies the theme's colours once; the focus ring in render asks the theme at each paint instead.
VantrelTabView::VantrelTabView() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  divider_colour = t.divider;
  indicator_colour = t.accent_secondary;
  indicator_colour[3] = 1.0f;
  selected_label_colour = t.emphasis_text_colour;
  label_colour = t.text_secondary_colour;
}

// Both lists grow together because an index names the same tab in each. contents is shared, so a
// caller holding a copy of the pointer can fill in child ids after handing the view over.
VantrelTabView VantrelTabView::with_tab(std::string label) && {
  tabs.push_back(Tab{std::move(label), true});
  contents->push_back(std::nullopt);
  return std::move(*this);
}

// With three tabs and the first disabled, 0 becomes 1 and 9 becomes 2. The result is also 0 when
// there is no enabled tab, so callers still check the count or the enabled flag.
std::size_t VantrelTabView::normalised(std::size_t index) const {
  if (tabs.empty()) return 0;
  index = std::min(index, tabs.size() - 1);
  if (tabs[index].enabled) return index;
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].enabled) return i;
  return 0;
}

std::optional<float> VantrelTabView::progress(Instant now) const {
  if (!m_duration) return std::nullopt;
  const double d = std::chrono::duration<double>(*m_duration).count();
  // A zero duration counts as over at once, which also avoids dividing by zero.
  if (d <= 1.19e-7) return std::nullopt;
  const double p = std::chrono::duration<double>(now - m_start).count() / d;
  if (p >= 1.0) return std::nullopt;
  return tab_switch_eased(static_cast<float>(p));
}

std::optional<Instant> VantrelTabView::next_deadline() const {
  if (!m_duration) return std::nullopt;
  const Instant now = clock();
  const auto elapsed = now - m_start;
  // A switch that has run its course asks for its fixed end, which is due at
  // once: the clock's own reading would lie just past any turn of the event
  // loop that reads the clock before it, never due and never slept on.
  if (elapsed >= *m_duration) return m_start + *m_duration;
  // Frames lie on a 120 Hz grid from the start of the switch, and the +1 picks the first one after
  // now. At 20 ms elapsed, 20 / 8.33 gives 2, so frame 3 is due at about 25 ms.
  const auto frame = std::chrono::nanoseconds(1'000'000'000 / 120);
  const auto frames = elapsed / frame + 1;
  return m_start + frames * frame;
}

// Rectangles are given by their centre with y upwards, so taking the strip off the top lowers the
// centre by half its height.
Rect VantrelTabView::content_rect(const Rect& local, const LayoutContext& ctx) const {
  const float bar = std::min(ctx.px_to_units_y(bar_height), local.height);
  return Rect{local.x, local.y - bar * 0.5f, local.width, local.height - bar};
}

std::optional<std::size_t> VantrelTabView::tab_at(float x, float y, const Rect& local, const LayoutContext& ctx) const {
  const float bar = ctx.px_to_units_y(bar_height);
  if (tabs.empty() || y > local.max_y() || y < local.max_y() - bar || x < local.min_x() || x > local.max_x())
    return std::nullopt;
  const float w = local.width / static_cast<float>(tabs.size());
  // A point exactly on the right edge divides to tabs.size(), hence the cap to the last tab.
  return std::min(static_cast<std::size_t>((x - local.min_x()) / w), tabs.size() - 1);
}

std::optional<std::size_t> VantrelTabView::tab_of(WidgetId child) const {
  for (std::size_t i = 0; i < contents->size() && i < tabs.size(); ++i)
    if ((*contents)[i] == child) return i;
  return std::nullopt;
}

// Callers pass an index they have checked to be enabled; it is not checked here.
bool VantrelTabView::switch_to(std::size_t k) {
  m_selected = normalised(m_selected);
  if (k == m_selected) return false;
  const Instant now = clock();
  // Must run before the start and duration are overwritten, since progress reads them. A switch
  // made during another keeps the first source: going 0 to 1 and then to 2 restarts as a slide
  // from 0 to 2.
  m_source = progress(now) ? normalised(m_source) : m_selected;
  m_target = k;
  m_start = now;
  m_duration = switch_duration;
  m_selected = k;
  m_redraw = true;
  // Called last, so a callback that reads selected() already sees the new tab.
  if (on_change && *on_change) (*on_change)(k);
  return true;
}

// A tap on the tab already shown is still taken, though nothing changes and on_change stays
// silent.
bool VantrelTabView::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto k = tab_at(x, y, local, ctx);
  if (!k || !tabs[*k].enabled) return false;
  switch_to(*k);
  return true;
}

bool VantrelTabView::is_focusable() const {
  return std::any_of(tabs.begin(), tabs.end(), [](const Tab& t) { return t.enabled; });
}

bool VantrelTabView::set_focused(bool focused) {
  if (std::exchange(m_focused, focused) == focused) return false;
  m_redraw = true;
  return true;
}

// Arrows stop at the ends, unlike step_page. Home or End on the tab already selected counts as
// taken without a switch.
bool VantrelTabView::key_action(KeyAction action) {
  if (!m_focused || !is_focusable()) return false;
  const std::size_t here = normalised(m_selected);
  std::optional<std::size_t> to;
  const auto enabled = [&](std::size_t i) { return tabs[i].enabled; };
  switch (action) {
    case KeyAction::Left:
      for (std::size_t i = here; i-- > 0;)
        if (enabled(i)) { to = i; break; }
      break;
    case KeyAction::Right:
      for (std::size_t i = here + 1; i < tabs.size(); ++i)
        if (enabled(i)) { to = i; break; }
      break;
    case KeyAction::Home:
      for (std::size_t i = 0; i < tabs.size() && !to; ++i)
        if (enabled(i)) to = i;
      break;
    case KeyAction::End:
      for (std::size_t i = tabs.size(); i-- > 0 && !to;)
        if (enabled(i)) to = i;
      break;
    default:
      return false;
  }
  // An arrow past the last tab is left to the bar around the strip.
  if (!to) return false;
  switch_to(*to);
  return true;
}

bool VantrelTabView::step_page(bool back) {
  if (!is_focusable()) return false;
  const std::size_t n = tabs.size(), here = normalised(m_selected);
  for (std::size_t i = 1; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n = 3,
    // here = 0 and i = 1, stepping back gives 2.
    const std::size_t k = back ? (here + n - i) % n : (here + i) % n;
    if (tabs[k].enabled) return switch_to(k);
  }
  return false;
}

CursorKind VantrelTabView::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto k = tab_at(x, y, local, ctx);
  return k && tabs[*k].enabled ? CursorKind::Hand : CursorKind::Arrow;
}

std::optional<std::vector<ChildPlacement>> VantrelTabView::arrange_children(const Rect& local,
                                                                            const std::vector<ChildLayout>& children,
                                                                            const LayoutContext& ctx) {
  const auto eased = progress(clock());
  // Ends the switch: from here on next_deadline and animation_affects_layout report nothing to do.
  if (!eased) m_duration.reset();
  m_source = normalised(m_source);
  m_target = normalised(m_target);
  m_selected = normalised(m_selected);
  // Source and target coincide when a switch is reversed midway, as in 0 to 1 and back to 0; the
  // page then stays in place.
  const bool sliding = eased && slide && m_source != m_target;
  const std::size_t shown = eased ? m_target : m_selected;
  const Rect content = content_rect(local, ctx);
  // Moving to a higher index sends pages left. With a content width of 2 and 0.875 eased, the
  // outgoing page is at -1.75 and the incoming one at +0.25.
  const float s = m_target > m_source ? 1.0f : -1.0f;
  std::vector<ChildPlacement> out;
  for (const auto& c : children) {
    const auto k = tab_of(c.id);
    if (!k || !tabs[*k].enabled) {
      out.push_back({c.requested, false});
      continue;
    }
    if (sliding && *k == m_source) {
      out.push_back({content.moved(-*eased * content.width * s, 0.0f), true});
    } else if (sliding && *k == m_target) {
      out.push_back({content.moved((1.0f - *eased) * content.width * s, 0.0f), true});
    } else if (*k == shown) {
      out.push_back({content, true});
    } else if (side_by_side) {
      // Drawn beside the shown page, where the content clip hides it, so a
      // switch slides in what is already drawn; out of view, so no key and
      // no screen reader reaches what nobody can see.
      const float step = content.width + ctx.px_to_units_x(1.0f);
      out.push_back({content.moved((static_cast<float>(*k) - static_cast<float>(shown)) * step, 0.0f), true, false});
    } else {
      out.push_back({c.requested, false});
    }
  }
  return out;
}

std::optional<std::vector<std::optional<float>>> VantrelTabView::child_widths(float width,
                                                                              const std::vector<ChildLayout>& children,
                                                                              const LayoutContext&) {
  std::vector<std::optional<float>> out;
  // Waiting pages get the full width too, not just the shown one; children belonging to no tab get
  // no width.
  for (const auto& c : children) out.push_back(tab_of(c.id) ? std::optional<float>(std::max(width, 0.0f)) : std::nullopt);
  return out;
}

// Only the selected page counts, and the selection changes as a switch begins, so the height is at
// once that of the incoming page. A child without a measured height falls back to its intrinsic
// extent, then to 0.
std::optional<float> VantrelTabView::height_from_children(const std::vector<ChildLayout>& children,
                                                          const LayoutContext& ctx) {
  if (std::none_of(contents->begin(), contents->end(), [](const auto& id) { return id.has_value(); })) return std::nullopt;
  const std::size_t shown = normalised(m_selected);
  float content = 0.0f;
  for (const auto& c : children)
    if (shown < contents->size() && (*contents)[shown] == c.id) content = c.measured_height.value_or(c.intrinsic_extent.value_or(0.0f));
  return ctx.px_to_units_y(bar_height) + content;
}

AccessibleNode VantrelTabView::accessible() const {
  AccessibleNode node{.role = AccessibleRole::PageTabList, .name = accessible_name};
  // The same index serves as key in accessible_cells, which lets the two be matched.
  if (!tabs.empty()) node.selected_cell_key = std::int64_t(normalised(m_selected));
  return node;
}

std::vector<AccessibleCell> VantrelTabView::accessible_cells() {
  std::vector<AccessibleCell> out;
  if (!m_painted || tabs.empty()) return out;
  const auto& [local, ctx] = *m_painted;
  const float bar = std::min(ctx.px_to_units_y(bar_height), local.height);
  const float seg = local.width / static_cast<float>(tabs.size());
  const std::size_t selected = normalised(m_selected);
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    out.push_back({.role = AccessibleRole::PageTab,
                   .name = tabs[k].label,
                   .bounds = Rect{local.min_x() + seg * (static_cast<float>(k) + 0.5f), local.max_y() - bar * 0.5f, seg, bar},
                   .column = std::uint32_t(k),
                   .selected = k == selected,
                   .enabled = tabs[k].enabled,
                   .key = std::int64_t(k)});
  }
  return out;
}

bool VantrelTabView::activate_accessible_cell(std::size_t index) {
  const auto cells = accessible_cells();
  if (index >= cells.size()) return false;
  // Taps the cell's centre, so disabled tabs refuse and on_change fires just as for a pointer. A
  // non-empty cell list implies m_painted is set.
  return tap(cells[index].bounds.x, cells[index].bounds.y, m_painted->first, m_painted->second);
}

void VantrelTabView::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  m_painted = std::pair{local, ctx};
  const float bar = std::min(ctx.px_to_units_y(bar_height), local.height);
  const Rect strip{local.x, local.max_y() - bar * 0.5f, local.width, bar};
  if (bar_background[3] > 0.0f) push_quad(out, strip, bar_background);
  const auto eased = progress(clock());
  // Without a running switch both ends are the selected tab, so the indicator rests there.
  const std::size_t target = normalised(eased ? m_target : m_selected);
  const std::size_t source = normalised(eased ? m_source : target);
  const std::size_t n = tabs.size();
  const float seg = n ? local.width / static_cast<float>(n) : 0.0f;
  for (std::size_t k = 0; k < n; ++k) {
    vantrel_text::VantrelText label(tabs[k].label);
    label.font_size = label_size;
    label.line_height = 1.3f * label_size;
    label.alignment = 2;
    label.colour = k == target && tabs[k].enabled ? selected_label_colour : label_colour;
    if (!tabs[k].enabled) label.colour = packed_with_alpha(label.colour, 0.55f);
    label.render(out, Rect{local.min_x() + seg * (static_cast<float>(k) + 0.5f), strip.y, seg, bar}, ctx);
  }
  const float line = std::max(ctx.px_to_units_y(1.0f), 0.0005f);
  push_quad(out, Rect{local.x, strip.min_y() + line * 0.5f, local.width, line}, divider_colour);
  if (n && target < n && tabs[target].enabled) {
    const float t = std::clamp(indicator_thickness, 1.0f, 3.0f);
    // The width rule works in pixels, so the segment is converted to pixels and the result back to
    // units.
    const float w = tab_indicator_width(ctx.units_to_px_x(seg));
    const float from = local.min_x() + seg * (static_cast<float>(source) + 0.5f);
    const float to = local.min_x() + seg * (static_cast<float>(target) + 0.5f);
    const float x = from + (to - from) * eased.value_or(1.0f);
    // The centre sits 1.25 thicknesses above the strip's lower edge: at 3 px the bar spans 2.25 to
    // 5.25 px, clear of the divider.
    push_quad(out, Rect{x, strip.min_y() + ctx.px_to_units_y(1.25f * t), ctx.px_to_units_x(w), ctx.px_to_units_y(t)},
              indicator_colour);
  }
  if (content_background[3] > 0.0f) push_quad(out, content_rect(local, ctx), content_background);
  // Drawn last, above the backgrounds. The ring jumps to the target tab at once while the
  // indicator slides; its inset is 3 px per side, with the size held at zero on tiny tabs.
  if (m_focused && n && target < n && tabs[target].enabled) {
    const float fx = ctx.px_to_units_x(3.0f), fy = ctx.px_to_units_y(3.0f);
    const Rect tab{local.min_x() + seg * (static_cast<float>(target) + 0.5f), strip.y, seg, bar};
    paint_surface_border(out, Rect{tab.x, tab.y, std::max(tab.width - 2 * fx, 0.0f), std::max(tab.height - 2 * fy, 0.0f)},
                         ctx, WidgetDecoration::uniform(vantrel_icon::colour_unpack_linear(vantrel_theme::theme().text_colour), 2.0f, 6.0f));
  }
}

}  // namespace qim::vantrel_widgets::vantrel_tab_view
