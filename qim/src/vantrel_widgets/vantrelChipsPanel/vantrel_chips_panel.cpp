/*
 * Turns a list of chips into boxes, paints them and handles pointer, key and screen reader input
 * on them. Painting, hit testing and the accessible cells each run the same layout again from a
 * rectangle and context, so a chip is tapped and announced where it is drawn. Choices by pointer,
 * arrow key or screen reader end in tap(), which changes the selection and calls the callbacks.
 * Keys and accessible cells work from the rectangle kept by the last render(), so they do nothing
 * before the first paint. Selection, hover and press are held as chip ids, not indices, so
 * removing one chip does not shift them to another.
 */
#include "vantrel_widgets/vantrelChipsPanel/vantrel_chips_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_chips_panel {
namespace {

constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_chips_panel";
constexpr std::string_view kIconFailure = "failed to prepare chip icon image for '";

Rgba opaque(const vantrel_theme::Rgb& c) { return Rgba{c[0], c[1], c[2], 1.0f}; }

}  // namespace

// The theme is read once, here, and the values are kept in public fields a caller may overwrite.
// Sizes scale from the theme but have floors: a row height of 40 gives 25.6, which is raised to a
// chip height of 28.
VantrelChipsPanel::VantrelChipsPanel() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  panel_decoration = WidgetDecoration::uniform(t.surface_border, 1.0f, std::max(t.surface_radius, 0.0f));
  const float chip_radius = std::max(0.65f * t.corner_radius, 2.0f);
  chip_decoration = WidgetDecoration::uniform(t.control_border, 1.0f, chip_radius);
  selected_chip_decoration = WidgetDecoration::uniform(t.accent_secondary, 1.0f, chip_radius);
  chip_fill = opaque(t.control_fill);
  selected_chip_fill = opaque(t.control_fill_active);
  chip_text_colour = chip_icon_tint = t.text_colour;
  selected_chip_text_colour = selected_chip_icon_tint = t.emphasis_text_colour;
  hover_overlay = t.control_hover_tint;
  pressed_overlay = t.control_pressed_tint;
  chip_height = std::max(0.64f * t.row_height, 28.0f);
  font_size = std::max(0.86f * t.body_text_size, 10.0f);
  // Uses font_size as its floor, so it must come after the line that sets it.
  line_height = std::max(0.86f * t.line_height, font_size);
}

// Any id already in the chip is overwritten. Ids start at 1 and are not handed out again after a
// removal; at the largest value the counter stays put rather than wrapping to 0. The selection is
// left as it was.
std::uint64_t VantrelChipsPanel::add_chip(Chip chip) {
  chip.id = m_next_id;
  if (m_next_id != std::numeric_limits<std::uint64_t>::max()) ++m_next_id;
  m_chips.push_back(std::move(chip));
  m_redraw = true;
  return m_chips.back().id;
}

// Sets the first choice without calling on_selection. An index past the end keeps the current
// selection, while a valid index in None mode clears it. The panel is moved into the result, so
// the caller must go on with the returned one.
VantrelChipsPanel VantrelChipsPanel::with_selected_index(std::size_t index) && {
  if (index < m_chips.size()) {
    m_selected.clear();
    if (selection_mode != ChipSelection::None) m_selected.push_back(m_chips[index].id);
  }
  return std::move(*this);
}

// Calls no callback: tap() compares the selection before and after and reports from there. The id
// is also dropped from the selection, hover and press, so none of them names a chip that is gone.
std::optional<Chip> VantrelChipsPanel::remove_chip(std::uint64_t id) {
  const auto it = std::find_if(m_chips.begin(), m_chips.end(), [&](const Chip& c) { return c.id == id; });
  if (it == m_chips.end()) return std::nullopt;
  // Moved out before the erase, which ends the element and shifts the later chips down, making
  // references into m_chips stale.
  Chip removed = std::move(*it);
  m_chips.erase(it);
  std::erase(m_selected, id);
  if (m_hovered == id) m_hovered.reset();
  if (m_pressed == id) m_pressed.reset();
  m_redraw = true;
  return removed;
}

// Must agree with the spans render() cuts up. With the default sizes, a 40 px label and both icons
// take 16 + 40 + (16 + 5) + (14 + 5) = 96 px. A gap is added only between two parts, so a lone
// icon has none, and a chip is never narrower than it is high.
float VantrelChipsPanel::chip_width(const Chip& chip, float label_width) const {
  const bool has_label = chip.label && !chip.label->empty();
  float w = 2.0f * chip_padding + (has_label ? label_width : 0.0f);
  if (chip.leading_icon) w += leading_icon_size + (has_label ? icon_gap : 0.0f);
  if (chip.trailing_icon) w += trailing_icon_size + (has_label || chip.leading_icon ? icon_gap : 0.0f);
  return std::max(w, chip_height);
}

// Gives one width per chip in the order of m_chips, which lets layout() match boxes to chips by
// index. The label is measured with the same font size and line height that render() sets;
// otherwise the text would not fit the space kept for it.
std::vector<float> VantrelChipsPanel::widths(const LayoutContext& ctx) const {
  std::vector<float> out;
  out.reserve(m_chips.size());
  for (const auto& c : m_chips) {
    float label = 0.0f;
    if (c.label && !c.label->empty()) {
      vantrel_text::VantrelText t(*c.label);
      t.font_size = font_size;
      t.line_height = line_height;
      label = t.intrinsic_width(ctx).value_or(0.0f);
    }
    out.push_back(chip_width(c, label));
  }
  return out;
}

// Padding larger than the panel gives a content size of 0, not a negative one.
std::vector<VantrelChipsPanel::Placed> VantrelChipsPanel::layout(const Rect& local, const LayoutContext& ctx) const {
  ChipFlow f;
  f.content_width = std::max(ctx.units_to_px_x(local.width) - padding_left - padding_right, 0.0f);
  f.content_height = std::max(ctx.units_to_px_y(local.height) - padding_top - padding_bottom, 0.0f);
  f.chip_height = chip_height;
  f.gap = chip_gap;
  f.vertical = vertical_flow;
  f.right_to_left = right_to_left;
  const auto w = widths(ctx);
  const auto boxes = chip_flow(f, w, 1.0f / ctx.scale);
  std::vector<Placed> out;
  // A chip that the flow gave no box is left out, so it is neither drawn, hit nor announced.
  // Positions in the result can therefore differ from chip indices; use Placed::index to reach the
  // chip.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]) out.push_back({i, *boxes[i]});
  return out;
}

// Shared by render() and tap(), so the icon drawn and the area that removes the chip are the same
// square. In a chip 30 px wide at left 0, the centre is 30 - 8 - 7 = 15 and the icon spans 8 to
// 22.
std::optional<ChipBox> VantrelChipsPanel::trailing_box(const Chip& chip, const ChipBox& box) const {
  if (!chip.trailing_icon) return std::nullopt;
  const float cx = box.left + box.width - chip_padding - trailing_icon_size * 0.5f;
  const float cy = box.top + box.height * 0.5f;
  return ChipBox{cx - trailing_icon_size * 0.5f, cy - trailing_icon_size * 0.5f, trailing_icon_size, trailing_icon_size};
}

// Local units grow upwards from the centre of the rectangle, while boxes grow downwards from the
// content's top left, hence the subtraction from max_y(). The point is written to px and py even
// when no chip is hit; either pointer may be null.
std::optional<VantrelChipsPanel::Placed> VantrelChipsPanel::hit(float x, float y, const Rect& local,
                                                                const LayoutContext& ctx, float* px, float* py) const {
  const float cx = ctx.units_to_px_x(x - local.min_x()) - padding_left;
  const float cy = ctx.units_to_px_y(local.max_y() - y) - padding_top;
  if (px) *px = cx;
  if (py) *py = cy;
  for (const auto& p : layout(local, ctx))
    if (p.box.contains(cx, cy)) return p;
  return std::nullopt;
}

// Here the width is in logical px, unlike the rectangles elsewhere. Three rows of 28 px with the
// default gaps and padding need 12 + 84 + 12 = 108. With no chips the result is the padding alone,
// at least 1. A vertical flow asks for the height of one column holding every chip.
std::optional<float> VantrelChipsPanel::height_for_width(float width, const LayoutContext&) {
  const float pads = padding_top + padding_bottom;
  const std::size_t n = m_chips.size();
  if (n == 0) return std::max(pads, 1.0f);
  std::size_t lines = n;
  if (!vertical_flow) {
    ChipFlow f;
    f.content_width = std::max(width - padding_left - padding_right, 0.0f);
    f.chip_height = chip_height;
    f.gap = chip_gap;
    // Chip widths are logical px, so labels are measured at scale 1.
    lines = chip_rows(f, widths(LayoutContext{}));
  }
  const float l = static_cast<float>(lines);
  return pads + l * chip_height + (l - 1.0f) * chip_gap;
}

// Hover and press move together, so a drag carries the pressed look from chip to chip, and an
// empty id clears both. The result tells whether the look changed.
bool VantrelChipsPanel::press_update(std::optional<std::uint64_t> id) {
  const bool changed = m_hovered != id || m_pressed != id;
  m_hovered = m_pressed = id;
  return changed;
}

// A press on the bare panel still clears the highlights but returns false, as only a press on a
// chip counts.
bool VantrelChipsPanel::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!interactive) return false;
  const auto p = hit(x, y, local, ctx, nullptr, nullptr);
  const bool changed = press_update(p ? std::optional(m_chips[p->index].id) : std::nullopt);
  return p && changed;
}

bool VantrelChipsPanel::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!interactive) return false;
  const auto p = hit(x, y, local, ctx, nullptr, nullptr);
  return press_update(p ? std::optional(m_chips[p->index].id) : std::nullopt);
}

// Touches the hover alone and, unlike the press handlers, also runs when the panel is not
// interactive.
bool VantrelChipsPanel::hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto p = hit(x, y, local, ctx, nullptr, nullptr);
  const std::optional<std::uint64_t> id = p ? std::optional(m_chips[p->index].id) : std::nullopt;
  return std::exchange(m_hovered, id) != id;
}

CursorKind VantrelChipsPanel::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return interactive && hit(x, y, local, ctx, nullptr, nullptr) ? CursorKind::Hand : CursorKind::Arrow;
}

bool VantrelChipsPanel::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!interactive) return false;
  const auto p = hit(x, y, local, ctx, nullptr, nullptr);
  m_hovered = p ? std::optional(m_chips[p->index].id) : std::nullopt;
  m_pressed.reset();
  return false;  // the controller's tap follows
}

bool VantrelChipsPanel::pointer_leave() {
  const bool was = m_hovered || m_pressed;
  m_hovered.reset();
  m_pressed.reset();
  return was;
}

// The remove icon is tested before the choice, so a tap on it removes the chip and does not also
// select it or call on_tap.
bool VantrelChipsPanel::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!interactive) return false;
  float px = 0.0f, py = 0.0f;
  const auto p = hit(x, y, local, ctx, &px, &py);
  if (!p) return false;
  m_hovered.reset();
  m_pressed.reset();
  const Chip& chip = m_chips[p->index];
  // Copied because `chip` refers into m_chips and is no longer valid once remove_chip() or a
  // callback changes the list.
  const std::uint64_t id = chip.id;
  if (const auto icon = trailing_box(chip, p->box); icon && icon->contains(px, py)) {
    const auto before = m_selected;
    auto removed = remove_chip(id);
    // Reported only if the removed chip was chosen, and before on_remove, so a listener has the
    // new selection when it learns of the removal. The id came from a chip just hit, so `removed`
    // holds a value below.
    if (m_selected != before && on_selection && *on_selection) (*on_selection)(m_selected);
    if (on_remove && *on_remove) (*on_remove)(id, *removed);
    return true;
  }
  const auto before = m_selected;
  // Tapping the chosen chip in Single mode keeps it chosen; there is no way to tap back to no
  // choice. Multiple mode toggles, and the ids stay in the order they were chosen. None changes
  // nothing and goes on to on_tap.
  if (selection_mode == ChipSelection::Single) {
    m_selected = {id};
  } else if (selection_mode == ChipSelection::Multiple) {
    if (std::find(m_selected.begin(), m_selected.end(), id) != m_selected.end()) std::erase(m_selected, id);
    else m_selected.push_back(id);
  }
  if (m_selected != before) m_redraw = true;
  // A toggle changes the selection each time, so Multiple needs no comparison. Single stays quiet
  // when the chosen chip is tapped again, though on_tap is still called.
  const bool report = selection_mode == ChipSelection::Multiple || (selection_mode == ChipSelection::Single && m_selected != before);
  if (report && on_selection && *on_selection) (*on_selection)(m_selected);
  if (on_tap && *on_tap) (*on_tap)(id);
  return true;
}

AccessibleNode VantrelChipsPanel::accessible() const {
  AccessibleNode node{.role = AccessibleRole::List, .name = accessible_name, .enabled = interactive};
  // The chosen chips' ids, folded: any change of the choice moves it.
  std::int64_t key = 0;
  // The order counts too: ids 1 then 2 give 1000005, 2 then 1 give 2000007, and no choice gives 0.
  for (const std::uint64_t id : m_selected) key = key * 1000003 + std::int64_t(id);
  node.selected_cell_key = key;
  return node;
}

// Empty until the panel has been painted. The column is the position among the chips that have a
// box, and the key is the chip's id, which stays the same when others are removed.
std::vector<AccessibleCell> VantrelChipsPanel::accessible_cells() {
  std::vector<AccessibleCell> out;
  if (!m_painted) return out;
  const auto& [local, ctx] = *m_painted;
  const AccessibleRole role = selection_mode == ChipSelection::Single     ? AccessibleRole::RadioButton
                              : selection_mode == ChipSelection::Multiple ? AccessibleRole::CheckBox
                                                                          : AccessibleRole::PushButton;
  for (const Placed& p : layout(local, ctx)) {
    const Chip& chip = m_chips[p.index];
    // Rect is placed by its centre, so half the box's size is added to its left and top before
    // converting.
    const float x = local.min_x() + ctx.px_to_units_x(padding_left + p.box.left + p.box.width * 0.5f);
    const float y = local.max_y() - ctx.px_to_units_y(padding_top + p.box.top + p.box.height * 0.5f);
    out.push_back({.role = role,
                   .name = chip.label.value_or(""),
                   .bounds = Rect{x, y, ctx.px_to_units_x(p.box.width), ctx.px_to_units_y(p.box.height)},
                   .column = std::uint32_t(out.size()),
                   .selected = std::find(m_selected.begin(), m_selected.end(), chip.id) != m_selected.end(),
                   .enabled = interactive,
                   .key = std::int64_t(chip.id)});
  }
  return out;
}

// The index counts the cells listed now, not m_chips. Going through tap() gives the same selection
// rules and callbacks as a pointer.
bool VantrelChipsPanel::activate_accessible_cell(std::size_t index) {
  const auto cells = accessible_cells();
  if (index >= cells.size()) return false;
  // The chip's label side: a removable chip's icon sits at its end.
  const Rect& b = cells[index].bounds;
  // A quarter of the way in misses the remove icon even on a chip with nothing else: at 30 px wide
  // the point is 7.5 and the icon starts at 8. Cells exist only after a paint, so m_painted is set
  // here.
  return tap(b.min_x() + b.width * 0.25f, b.y, m_painted->first, m_painted->second);
}

// Worked out afresh on each call, since the mode, the chips and `interactive` can change while
// focus is held; key_action() and render() ask again for that reason.
bool VantrelChipsPanel::is_focusable() const {
  return interactive && selection_mode == ChipSelection::Single && !m_chips.empty();
}

bool VantrelChipsPanel::set_focused(bool focused) {
  if (std::exchange(m_focused, focused) == focused) return false;
  m_redraw = true;
  return true;
}

bool VantrelChipsPanel::key_action(KeyAction action) {
  // A key is turned into a tap on the last painted rectangle, so without one there is nothing to
  // aim at.
  if (!m_focused || !is_focusable() || !m_painted) return false;
  const bool back = action == KeyAction::Left || action == KeyAction::Up;
  if (!back && action != KeyAction::Right && action != KeyAction::Down) return false;
  std::size_t here = 0;
  for (std::size_t i = 0; i < m_chips.size(); ++i)
    if (!m_selected.empty() && m_chips[i].id == m_selected.front()) here = i;
  // With nothing chosen, a forward arrow starts at the first chip and a backward one at the last.
  // This must come before the end test, because `here` is still 0 and would make a backward arrow
  // look as if it were at the start.
  if (m_selected.empty()) return activate_accessible_cell(back ? m_chips.size() - 1 : 0);
  // An arrow past the last chip is left to the bar around the set.
  if (back ? here == 0 : here + 1 >= m_chips.size()) return false;
  return activate_accessible_cell(back ? here - 1 : here + 1);
}

void VantrelChipsPanel::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  // Kept for the key and screen reader paths, which are given no rectangle of their own.
  m_painted = std::pair{local, ctx};
  // Without a background the panel is filled with a fully transparent colour, so that a border can
  // still show; a default decoration skips the painting altogether.
  if (background) paint_surface(out, local, ctx, *background, panel_decoration);
  else if (!decoration_eq(panel_decoration, WidgetDecoration{})) paint_surface(out, local, ctx, Rgba{0, 0, 0, 0}, panel_decoration);
  const float left = local.min_x() + ctx.px_to_units_x(padding_left);
  const float top = local.max_y() - ctx.px_to_units_y(padding_top);
  // Takes a left, top and size in content px and gives a rectangle by its centre in local units,
  // with y turned to grow upwards.
  const auto to_rect = [&](float l, float t, float w, float h) {
    return Rect{left + ctx.px_to_units_x(l + w * 0.5f), top - ctx.px_to_units_y(t + h * 0.5f), ctx.px_to_units_x(w),
                ctx.px_to_units_y(h)};
  };
  const auto icon = [&](const vantrel_icon::IconSource* src, float l, float t, float side, std::uint32_t tint) {
    display_list_append(out, prepare_icon_image({src, std::nullopt, tint}, to_rect(l, t, side, side), ctx, kLogTarget, kIconFailure));
  };
  for (const auto& p : layout(local, ctx)) {
    const Chip& c = m_chips[p.index];
    const bool selected = std::find(m_selected.begin(), m_selected.end(), c.id) != m_selected.end();
    const WidgetDecoration& deco = selected ? c.selected_decoration.value_or(selected_chip_decoration)
                                            : c.decoration.value_or(chip_decoration);
    const Rgba fill = selected ? c.selected_fill.value_or(selected_chip_fill) : c.fill.value_or(chip_fill);
    const Rect box = to_rect(p.box.left, p.box.top, p.box.width, p.box.height);
    paint_surface(out, box, ctx, fill, deco);
    // The overlays go over the fill and under the icons and label. A pressed chip usually gets
    // both, as press_update() sets hover and press together.
    if (m_hovered == c.id) paint_surface(out, box, ctx, hover_overlay, deco);
    if (m_pressed == c.id) paint_surface(out, box, ctx, pressed_overlay, deco);
    const std::uint32_t text = selected ? c.selected_text_colour.value_or(selected_chip_text_colour)
                                        : c.text_colour.value_or(chip_text_colour);
    // The keyboard's ring takes the chip's label colour, as a button's does:
    // it reads wherever the label does, where the accent was lost on a
    // chosen chip of nearly the same blue.
    if (m_focused && selected && is_focusable())
      paint_surface_border(out, box, ctx, WidgetDecoration::uniform(vantrel_icon::colour_unpack_linear(text), 2.0f, 8.0f));
    const std::uint32_t tint = selected ? c.selected_icon_tint.value_or(selected_chip_icon_tint)
                                        : c.icon_tint.value_or(chip_icon_tint);
    // The label gets what the icons leave between the paddings. In a 96 px chip at left 0 with
    // both icons, the span starts as 8 to 88; the trailing icon at 74 cuts it to 69 and the
    // leading icon moves its start to 29, leaving 40 px for the label.
    float span_l = p.box.left + chip_padding, span_r = p.box.left + p.box.width - chip_padding;
    const auto trailing = trailing_box(c, p.box);
    if (trailing) span_r = trailing->left - icon_gap;
    const bool has_label = c.label && !c.label->empty();
    const float mid = p.box.top + p.box.height * 0.5f;
    if (c.leading_icon) {
      // At the end, the leading icon sits just before the remove icon, if there is one, and the
      // label's span shrinks from the right instead of the left.
      const float at = c.icon_at_end ? span_r - leading_icon_size : span_l;
      icon(c.leading_icon, at, mid - leading_icon_size * 0.5f, leading_icon_size, tint);
      const float used = leading_icon_size + (has_label ? icon_gap : 0.0f);
      if (c.icon_at_end) span_r -= used;
      else span_l += used;
    }
    // A chip squeezed to a narrow panel may have no room between its icons; the label is then left
    // out rather than given a negative width.
    if (has_label && span_r > span_l) {
      vantrel_text::VantrelText t(*c.label);
      t.font_size = font_size;
      t.line_height = line_height;
      t.colour = text;
      // One line's height about the chip's middle: laid out in the chip's
      // whole height, the line sat at its top, and a mark above a letter
      // (an accent, a vowel sign over the headline) met the chip's border.
      const float line = std::min(line_height, p.box.height);
      t.render(out, to_rect(span_l, mid - line * 0.5f, span_r - span_l, line), ctx);
    }
    if (trailing) icon(c.trailing_icon, trailing->left, trailing->top, trailing_icon_size, tint);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_chips_panel
