/*
 * Draws a row of labelled commands and reports the chosen one through on_select. Drawing and hit
 * testing both take their item edges from slot(), so what is lit is what gets chosen. A press
 * marks an item, moves shift that mark with the pointer, and a release on the marked item runs its
 * command. The release also sets a flag that makes the next tap do nothing, so one touch
 * delivering both events acts once.
 */
#include "vantrel_widgets/vantrelTextSelectionMenu/selection_menu.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::vantrel_text_selection_menu {
namespace {

constexpr float kSeparatorInset = 9.0f;  // logical px kept free above and below each separator
constexpr float kDisabledAlpha = 0.45f;

}  // namespace

VantrelTextSelectionMenu::VantrelTextSelectionMenu(std::vector<TextSelectionMenuItem> menu_items,
                                                   std::vector<float> widths,
                                                   std::function<void(std::optional<TextCommand>)> select)
    : items(std::move(menu_items)), item_widths(std::move(widths)), on_select(std::move(select)) {
  // Widths that don't match the items one to one are dropped, and slot() then shares the row
  // equally; this also keeps its indexing in range.
  if (item_widths.size() != items.size()) item_widths.clear();
  const auto t = vantrel_theme::theme();
  decoration = WidgetDecoration::uniform(t.menu_border, 1.0f, 24.0f);
  fill = t.menu_fill;
  label_colour = t.text_colour;
  highlight = t.control_hover_tint;
  highlight[3] = std::max(highlight[3], 0.1f);
  separator = t.menu_border;
}

// Scales the widths to fill `local`, whatever their unit. Widths 60, 40 and 100 in a row 1.0 wide
// give item 1 a share of 0.2, from 0.3 to 0.5 past the left edge. `i` must be a valid item index.
std::pair<float, float> VantrelTextSelectionMenu::slot(std::size_t i, const Rect& local) const {
  const float sum = std::accumulate(item_widths.begin(), item_widths.end(), 0.0f);
  const bool weighted = !item_widths.empty() && sum > 0.0f;
  float left = local.min_x();
  for (std::size_t k = 0; k < i; ++k) {
    left += weighted ? item_widths[k] / sum * local.width : local.width / static_cast<float>(items.size());
  }
  float right = left + (weighted ? item_widths[i] / sum * local.width : local.width / static_cast<float>(items.size()));
  if (i + 1 == items.size()) right = local.max_x();  // no gap from rounding at the end
  return {left, right};
}

std::optional<std::size_t> VantrelTextSelectionMenu::hit(float x, float y, const Rect& local) const {
  if (!local.contains(x, y)) return std::nullopt;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [l, r] = slot(i, local);
    // A point on a shared edge belongs to the left item. A disabled item ends the search with
    // none, so it can be neither lit nor chosen.
    if (x >= l && x <= r) return items[i].enabled ? std::optional(i) : std::nullopt;
  }
  return std::nullopt;
}

void VantrelTextSelectionMenu::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface(out, local, ctx, fill, decoration);
  // The pressed item takes precedence over the hovered one, and the size check skips an index the
  // list no longer has.
  if (const auto lit = pressed_item ? pressed_item : hovered_item; lit && *lit < items.size()) {
    const auto [l, r] = slot(*lit, local);
    push_quad(out, Rect{(l + r) * 0.5f, local.y, r - l, local.height}, highlight);
  }
  const float bar_h = std::max(local.height - 2.0f * ctx.px_to_units_y(kSeparatorInset), 0.0f);
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    push_quad(out, Rect{slot(i, local).second, local.y, ctx.px_to_units_x(separator_width), bar_h}, separator);
  }
  const float font = text_px(label_size, ctx.scale);
  const float line = std::max(text_px(label_line_height, ctx.scale), font);
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = 2;  // centred in the slot
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [l, r] = slot(i, local);
    const float pad = ctx.px_to_units_x(label_padding);
    const float w = std::max(r - l - 2.0f * pad, 0.0f);
    const float h = ctx.px_to_units_y(label_line_height);
    std::uint32_t colour = label_colour;
    if (!items[i].enabled) {
      // Alpha sits in the top byte: an opaque 255 becomes round(114.75) = 115, while the colour
      // bytes below stay as they are.
      const float alpha = std::round(static_cast<float>(label_colour >> 24) * kDisabledAlpha);
      colour = (label_colour & 0x00ffffffu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24);
    }
    paint_text_layout(out, text_run(items[i].label, Rect{(l + r) * 0.5f, local.y, w, h}, font, line, colour, style),
                      std::nullopt);
  }
}

bool VantrelTextSelectionMenu::tap(float x, float y, const Rect& local, const LayoutContext&) {
  pressed_item.reset();
  // Consumed wherever the tap lands, and cleared at once so that a later tap counts again.
  if (std::exchange(swallow_next_tap, false)) return true;  // the release already acted
  const auto i = hit(x, y, local);
  if (!i) return false;
  if (on_select) on_select(items[*i].command);
  return true;
}

bool VantrelTextSelectionMenu::pointer_down(float x, float y, const Rect& local, const LayoutContext&) {
  pressed_item = hit(x, y, local);
  // A new press drops a flag left by a release that no tap followed; otherwise this touch's own
  // tap could be lost.
  swallow_next_tap = false;
  return pressed_item.has_value();
}

bool VantrelTextSelectionMenu::button_down(float x, float y, const Rect& local, const LayoutContext& ctx,
                                           PointerButton) {
  return pointer_down(x, y, local, ctx);
}

// The mark follows the pointer: sliding from one item to another arms the second, sliding off
// disarms, and sliding back arms again. Returns true only when something changed.
bool VantrelTextSelectionMenu::pointer_moved(float x, float y, const Rect& local, const LayoutContext&) {
  const auto h = hit(x, y, local);
  if (hovered_item == h && pressed_item == h) return false;
  hovered_item = h;
  pressed_item = h;
  return true;
}

bool VantrelTextSelectionMenu::button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return pointer_moved(x, y, local, ctx);
}

bool VantrelTextSelectionMenu::button_dragged(float, float, float x, float y, const Rect& local,
                                              const LayoutContext& ctx, PointerButton) {
  return pointer_moved(x, y, local, ctx);
}

bool VantrelTextSelectionMenu::hover_moved(float x, float y, const Rect& local, const LayoutContext&) {
  const auto h = hit(x, y, local);
  // The exchange yields the old item, so the result is true only when the hover moved to another
  // item or on or off the row.
  return std::exchange(hovered_item, h) != h;
}

bool VantrelTextSelectionMenu::pointer_cancel(const Rect&, const LayoutContext&) {
  return std::exchange(hovered_item, std::nullopt).has_value();
}

bool VantrelTextSelectionMenu::pointer_up(float x, float y, const Rect& local, const LayoutContext&) {
  const auto pressed = std::exchange(pressed_item, std::nullopt);
  const auto h = hit(x, y, local);
  // Two empty values compare equal, so `pressed` is tested first; without that, a release outside
  // the row would go on to dereference an empty `h`.
  if (!pressed || h != pressed) return false;
  // Set before the callback, so the flag already stands while the command runs.
  swallow_next_tap = true;
  if (on_select) on_select(items[*h].command);
  return true;
}

bool VantrelTextSelectionMenu::button_up(float x, float y, const Rect& local, const LayoutContext& ctx,
                                         PointerButton) {
  return pointer_up(x, y, local, ctx);
}

// Clears both marks, so a release arriving afterwards with no new press or move chooses nothing.
// The result tells whether there was a mark to clear.
bool VantrelTextSelectionMenu::pointer_leave() {
  const bool had = pressed_item || hovered_item;
  pressed_item.reset();
  hovered_item.reset();
  return had;
}

}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
