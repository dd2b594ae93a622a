// Building a dialog entry and laying it out every overlay step: title on top,
// body in the middle, buttons at the bottom right, the whole sized by its
// mode and centred at the placement's offset within the margins.

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_placement.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
using runtime::Insets;
using runtime::LogicalRect;
using vantrel_widgets::Rect;
using vantrel_widgets::vantrel_button::VantrelButton;

// Stands between title, body and buttons and between wrapped button rows. The height estimate and
// the placing both use it, so they must change together.
constexpr float kSectionGap = 12.0f;

// What the frame hook needs after the entry is built. build fills it once; from then on the hook
// owns it and reads it each frame, while the cells and rows stay shared with the body, which may
// change them at any time between layouts.
struct Layout {
  OverlayId id = 0;
  WidgetId content = 0, title = 0, body = 0;
  std::vector<WidgetId> buttons;
  DialogBodyHook body_hook;
  std::shared_ptr<DialogBodyCells> cells;
  std::shared_ptr<DialogBodyRows> rows;  // a builder body's; none for a message
  std::shared_ptr<std::optional<WidgetId>> main_widget;  // the body's outermost widget, when it names one
  std::vector<std::pair<WidgetId, std::function<std::string()>>> labels;
  std::vector<std::pair<WidgetId, runtime::CloseGate>> enabled;
  Insets margins, padding;
  DialogSizing sizing;
  float title_size = 15.0f;
  float body_min_height = 0.0f;
  bool has_title = false, wrap_buttons = false, avoid_bottom_inset = false;
  std::array<float, 2> offset{};
};

float row_height() { return vantrel_theme::theme().dialog_row_height; }

// With `wrapping` the widths are the labels' own; otherwise they are held between the smallest and
// largest button width. A button that reports no width counts as the smallest.
std::vector<float> natural_button_widths(VantrelController& c, const Layout& l, bool wrapping) {
  std::vector<float> widths;
  for (WidgetId b : l.buttons) {
    float w = vc::controller_intrinsic_width(c, b).value_or(kMinButtonWidth);
    if (!wrapping) w = std::clamp(w, kMinButtonWidth, kMaxButtonWidth);
    widths.push_back(w);
  }
  return widths;
}

// Buttons of one row share its width equally; a label longer than its share
// (a longer word in another language) puts the buttons on rows at their own
// widths instead, so that no label is cut.
bool buttons_wrap(VantrelController& c, const Layout& l, float inner) {
  if (l.wrap_buttons) return true;
  const std::vector<float> shares = dialog_row_button_widths(l.buttons.size(), inner);
  // Asks for the uncapped widths: capped ones would hide just the long labels this looks for.
  const std::vector<float> natural = natural_button_widths(c, l, true);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    // Half a pixel of slack keeps rounding from wrapping a row that fits.
    if (natural[i] > shares[i] + 0.5f) return true;
  }
  return false;
}

float title_height(VantrelController& c, const Layout& l, float width) {
  if (!l.has_title) return 0.0f;
  // The floor keeps a title that cannot be measured from collapsing: size 15 gives at least 20.
  return std::max(vc::controller_measure_content_height(c, l.title, width).value_or(0.0f), l.title_size + 5.0f);
}

float body_width(VantrelController& c, const Layout& l) {
  const float own = vc::controller_intrinsic_width(c, l.body).value_or(0.0f);
  // A request that is not exact is only a lower bound, so a body wider than it still gets its own
  // width. Zero or less counts as no request.
  if (l.cells->width_request && *l.cells->width_request > 0.0f) {
    return l.cells->width_exact ? *l.cells->width_request : std::max(*l.cells->width_request, own);
  }
  return own;
}

float body_height(VantrelController& c, const Layout& l, float inner) {
  // The host only holds the body's widgets: its outermost one says how tall it is.
  const WidgetId content = l.main_widget && *l.main_widget ? **l.main_widget : l.body;
  // Text wraps, so the height depends on `inner`; this has to be measured again for each width
  // tried.
  const float measured = std::max(vc::controller_measure_content_height(c, content, inner).value_or(0.0f), l.body_min_height);
  if (l.cells->body_height && *l.cells->body_height > 0.0f) {
    return l.cells->height_exact ? *l.cells->body_height : std::max(*l.cells->body_height, measured);
  }
  return measured;
}

float buttons_height(VantrelController& c, const Layout& l, float inner) {
  if (l.buttons.empty()) return 0.0f;
  if (!buttons_wrap(c, l, inner)) return row_height();
  const std::vector<float> natural = natural_button_widths(c, l, true);
  const float rows = static_cast<float>(dialog_wrap_buttons(natural, inner).size());
  // One gap fewer than rows: three rows of 30 take 90 + 24 = 114.
  return row_height() * rows + kSectionGap * (rows - 1);
}

// Must add up the same parts as layout_pass places: padding, title, body, buttons and a gap after
// the title and before the buttons. If the two drift apart, the body gets more or less than it
// asked for.
float height_for_width(VantrelController& c, const Layout& l, float width) {
  const float inner = std::max(width - l.padding.left - l.padding.right, 1.0f);
  float total = l.padding.top + body_height(c, l, inner) + l.padding.bottom;
  if (l.has_title) total += title_height(c, l, inner) + kSectionGap;
  if (!l.buttons.empty()) total += buttons_height(c, l, inner) + kSectionGap;
  return std::max(total, 1.0f);
}

// The width the dialog would like before dialog_size applies its limits: the widest of title, body
// and button row, plus the side padding.
float natural_width(VantrelController& c, const Layout& l) {
  float buttons = 0.0f;
  const std::vector<float> natural = natural_button_widths(c, l, l.wrap_buttons);
  for (float w : natural) buttons += w;
  if (!natural.empty()) buttons += kSectionGap * static_cast<float>(natural.size() - 1);
  const float title = l.has_title ? vc::controller_intrinsic_width(c, l.title).value_or(0.0f) : 0.0f;
  return std::max({title, body_width(c, l), buttons}) + l.padding.left + l.padding.right;
}

// A dialog too large for its window gives crossed limits, which std::clamp does not allow. In a
// window 300 wide with margins of 24, a width of 280 gives 14 and -14; swapped, they still let an
// offset of 0 stay centred.
float clamp_into(float v, float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  return std::clamp(v, lo, hi);
}

/// Places a child of the content host: `r` is logical, relative to the host's centre, y down.
void place_child(VantrelController& c, WidgetId id, const LogicalRect& r, std::array<float, 2> window) {
  vc::controller_set_rect(c, id, runtime::to_normalised(r, window));
}

// The inner width and the body height a pass really gave, which become the size requests on the
// first frame.
struct PassResult {
  float width = 0.0f, body_height = 0.0f;
};

// Sizes the dialog, places root and host, then works inwards from both ends: the title from the
// top, the buttons from the bottom, and the body in what is left. `run_body_hook` is true for the
// first pass of a frame only.
PassResult layout_pass(VantrelController& c, Layout& l, WidgetId root, bool run_body_hook) {
  const std::array<float, 2> window = runtime::logical_window_size(c.viewport);
  const auto [w, h] = dialog_size(l.sizing, window, natural_width(c, l),
                                  [&](float width) { return height_for_width(c, l, width); });
  // The offset is from the window's centre. Half the dialog's size is taken off each limit so that
  // its edges, not its centre, respect the margins.
  const float x = clamp_into(l.offset[0], -window[0] / 2 + l.margins.left + w / 2, window[0] / 2 - l.margins.right - w / 2);
  const float y = clamp_into(l.offset[1], -window[1] / 2 + l.margins.top + h / 2, window[1] / 2 - l.margins.bottom - h / 2);
  vc::controller_set_rect(c, root, runtime::to_normalised({x, y, w, h}, window));
  const float iw = std::max(w - l.padding.left - l.padding.right, 0.0f);
  const float ih = std::max(h - l.padding.top - l.padding.bottom, 0.0f);
  vc::controller_set_rect(c, l.content,
                          runtime::to_normalised({(l.padding.left - l.padding.right) / 2,
                                                  (l.padding.top - l.padding.bottom) / 2, iw, ih},
                                                 window));
  // Coordinates in the host start at its centre, so its top edge is -ih / 2 and its bottom edge ih
  // / 2.
  float top = -ih / 2;
  if (l.has_title) {
    const float th = title_height(c, l, iw);
    place_child(c, l.title, {0, top + th / 2, iw, th}, window);
    top += th + kSectionGap;
  }
  float bottom = ih / 2;
  if (!l.buttons.empty()) {
    const float rh = row_height();
    if (!buttons_wrap(c, l, iw)) {
      const std::vector<float> widths = dialog_row_button_widths(l.buttons.size(), iw);
      float right = iw / 2;
      // Goes from the last button to the first, so the last one ends at the right edge. Testing
      // before the decrement lets an unsigned index stop at 0.
      for (std::size_t i = l.buttons.size(); i-- > 0;) {
        place_child(c, l.buttons[i], {right - widths[i] / 2, bottom - rh / 2, widths[i], rh}, window);
        right -= widths[i] + kButtonGap;
      }
      bottom -= rh + kSectionGap;
    } else {
      const auto rows = dialog_wrap_buttons(natural_button_widths(c, l, true), iw);
      float row_bottom = bottom;
      // Rows are stacked upwards from the bottom edge, last row first, which keeps their reading
      // order from top to bottom. Within a row the buttons start at the left.
      for (std::size_t r = rows.size(); r-- > 0;) {
        float left = -iw / 2;
        for (const WrappedButton& b : rows[r]) {
          place_child(c, l.buttons[b.index], {left + b.width / 2, row_bottom - rh / 2, b.width, rh}, window);
          left += b.width + kButtonGap;
        }
        row_bottom -= rh + kSectionGap;
      }
      // row_bottom has already moved past the top row and one more gap, so the body keeps its
      // distance from the buttons.
      bottom = row_bottom;
    }
  }
  // In a window too short for title and buttons the body shrinks to nothing instead of getting a
  // negative height.
  const float bh = std::max(bottom - top, 0.0f);
  place_child(c, l.body, {0, top + bh / 2, iw, bh}, window);
  // The body's outermost widget fills the body; the host itself places
  // nothing (a child mounted under it would otherwise keep an empty rectangle).
  if (l.main_widget && *l.main_widget && **l.main_widget != l.body) {
    place_child(c, **l.main_widget, {0, 0, iw, bh}, window);
  }
  // The borrow must end with this block: the body hook called below may borrow the rows itself,
  // and two borrows at once end the process.
  if (l.rows) {
    // Tracked rows hang from the body's top edge, each as wide as the body.
    DialogBodyRows::Borrow rows = l.rows->borrow();
    if (rows->on) {
      float y = -bh / 2;
      for (const auto& [row, height] : rows->rows) {
        place_child(c, row, {0, y + height / 2, iw, height}, window);
        y += height + rows->spacing;
      }
    }
  }
  // Runs after everything is placed, so the hook can work from the final width and height of this
  // pass. What it writes into the cells is picked up by the second pass.
  if (run_body_hook && l.body_hook) l.body_hook(c, DialogBodyFrame{l.id, iw, bh, l.cells});
  return {iw, bh};
}

}  // namespace

void keep_focus_above_inset(VantrelController& c, WidgetId root, bool enabled) {
  if (!enabled || !c.focused || c.inset <= 0.0f) return;
  std::optional<WidgetId> at = c.focused;
  // Climbs from the focused widget through its parents. Reaching `root` means the focus is inside
  // it; a widget without a parent or no longer mounted ends the climb with nothing, and the root
  // stays put.
  while (at && *at != root) {
    const vc::MountedWidget* e = vc::controller_entry(c, *at);
    at = e ? e->parent : std::nullopt;
  }
  if (!at) return;
  const auto caret = vc::controller_focused_caret_rect(c);
  const auto bounds = vc::controller_widget_bounds(c, root);
  if (!caret || !bounds) return;
  const std::array<float, 2> window = runtime::logical_window_size(c.viewport);
  const LogicalRect caret_l = runtime::from_normalised(*caret, window);
  // y runs down from the window's centre. In a window 800 high with an inset of 300 the line lies
  // at 400 - 300 - 12 = 88.
  const float line = window[1] / 2 - c.inset - 12.0f;
  const float d = caret_l.y + caret_l.height / 2 - line;
  // Only ever moves up. Normalised coordinates span 2 over the window's height, hence the factor:
  // a caret ending 12 px below the line in a window 800 high moves the root by 2 * 12 / 800 =
  // 0.03.
  if (d > 0.0f) vc::controller_set_rect(c, root, bounds->moved(0.0f, 2.0f * d / window[1]));
}

namespace {

// One overlay step of the dialog. Labels come first because a new text can change the button
// widths, then the gates, then up to two layout passes, and last the lift above the bottom inset.
void run_layout_hook(VantrelController& c, Layout& l, const runtime::EntryFrameContext& ctx) {
  for (auto& [button, source] : l.labels) {
    auto* b = vc::controller_widget_as<VantrelButton>(c, button);
    std::string text = source();
    // Invalidates only on a real change, since this runs every step. A button that is no longer
    // mounted is skipped.
    if (b && b->label != text) {
      b->label = std::move(text);
      vc::controller_invalidate(c, button);
    }
  }
  for (auto& [button, cell] : l.enabled) {
    auto* b = vc::controller_widget_as<VantrelButton>(c, button);
    const bool on = cell->load();
    if (b && b->enabled != on) {
      b->enabled = on;
      // A button switched off under the pointer must not stay drawn as pressed or hovered.
      if (!on) b->pressed = b->hovered = false;
      vc::controller_invalidate(c, button);
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    // Copied before the pass, because both the body's hook and the lines below may change the
    // cells.
    const DialogBodyCells before = *l.cells;
    // The body's hook runs once a frame; a second pass only follows what it changed.
    const PassResult used = layout_pass(c, l, ctx.root, pass == 0);
    // The dialog keeps the size of its first layout until its body changes these.
    if (!l.cells->width_request) {
      // Later frames ask for exactly this width, so a label or body that grows does not widen the
      // dialog by itself.
      l.cells->width_request = used.width;
      l.cells->width_exact = true;
    }
    // A body that reports its own content height, even 0, is left out, so its dialog can go on
    // following it.
    if (!l.cells->body_height && !l.cells->content_height) {
      l.cells->body_height = used.body_height;
      l.cells->height_exact = true;
    }
    // Appearing or vanishing counts as a change, otherwise a difference above a quarter pixel. On
    // the first frame the request has just been set, so a second pass follows.
    const auto moved = [](const std::optional<float>& a, const std::optional<float>& b) {
      return a.has_value() != b.has_value() || (a && std::fabs(*a - *b) > 0.25f);
    };
    if (!moved(before.width_request, l.cells->width_request) && !moved(before.body_height, l.cells->body_height)) break;
  }
  // After the last pass, because each pass puts the root back at its unlifted place.
  keep_focus_above_inset(c, ctx.root, l.avoid_bottom_inset);
}

// Holds the caller's content until the runtime builds the entry. build mounts title, body and
// buttons without placing them, and hands back the key handling and the frame hook that lays them
// out.
class DialogEntryBuilder final : public runtime::EntryBuilder {
 public:
  explicit DialogEntryBuilder(DialogContent content) : m_content(std::move(content)) {}

  runtime::BuiltEntry build(OverlayHandle& handle, VantrelController& c, const runtime::EntryChrome& chrome,
                            const runtime::OverlaySpec& spec) override;

 private:
  DialogContent m_content;
};

runtime::BuiltEntry DialogEntryBuilder::build(OverlayHandle& handle, VantrelController& c,
                                              const runtime::EntryChrome& chrome, const runtime::OverlaySpec& spec) {
  using namespace vantrel_widgets;
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  // Shared with the frame hook, which keeps it alive once build has returned.
  auto layout = std::make_shared<Layout>();
  Layout& l = *layout;
  // The root's id travels with the hook's context; the content host is ours to place.
  l.content = chrome.content;
  l.cells = std::make_shared<DialogBodyCells>();
  l.title_size = m_content.title_size;
  l.has_title = m_content.has_title;
  l.wrap_buttons = m_content.wrap_buttons;
  l.avoid_bottom_inset = spec.avoid_bottom_inset;
  l.padding = m_content.padding.value_or(spec.padding);

  // Null for another kind of placement; the offset is then zero, and so are the margins unless the
  // content sets its own.
  const auto* centred = std::get_if<runtime::Centred>(&spec.placement);
  l.margins = m_content.margins.value_or(centred ? centred->margins : Insets{});
  l.offset = centred ? centred->offset : std::array<float, 2>{};
  // The content's sizes win over the placement's. Since DialogContent starts with a minimum and a
  // maximum, the placement's limits count only when the caller has cleared those.
  l.sizing = DialogSizing{.margins = l.margins,
                          .explicit_size = m_content.explicit_size,
                          .min_size = m_content.min_size ? m_content.min_size
                                                         : (centred ? std::optional(centred->min_size) : std::nullopt),
                          .max_size = m_content.max_size ? m_content.max_size : (centred ? centred->max_size : std::nullopt),
                          .placement_size = centred ? centred->size : std::array<float, 2>{},
                          .mode = m_content.size_mode};

  // Everything is mounted with an empty rectangle; the frame hook gives the real ones.
  const Rect nowhere{0, 0, 0, 0};
  if (l.has_title) {
    auto title = std::make_unique<vantrel_label::VantrelLabel>(m_content.title);
    title->font_size = m_content.title_size;
    title->line_height = m_content.title_size + 2.0f;
    title->text_colour = theme.dialog_text_colour;
    l.title = vc::controller_insert_child(c, l.content, nowhere, {}, std::move(title));
  } else {
    l.title = vc::controller_insert_child(c, l.content, nowhere, {}, std::make_unique<vantrel_container::VantrelContainer>());
  }

  // The body gets the same cells as the layout, so a size it writes reaches the next pass.
  DialogBodyContext body_ctx{0, {}, std::make_shared<std::optional<runtime::FocusOrderProvider>>(), l.cells};
  body_ctx.overlay_id = chrome.id;
  if (auto* builder = std::get_if<std::shared_ptr<DialogBodyBuilder>>(&m_content.body)) {
    l.body = vc::controller_insert_child(c, l.content, nowhere, {}, std::make_unique<vantrel_container::VantrelContainer>());
    l.body_min_height = m_content.message_size;
    body_ctx.content_host = l.body;
    // Both are shared pointers taken before the builder runs, so rows it adds and a main widget it
    // names are seen by the layout later.
    l.rows = body_ctx.rows;
    l.main_widget = body_ctx.main_widget;
    // A null builder leaves an empty body with its minimum height.
    if (*builder) l.body_hook = (*builder)->build(handle, c, body_ctx);
  } else {
    auto text = std::make_unique<vantrel_text::VantrelText>(std::get<std::string>(m_content.body));
    text->font_size = m_content.message_size;
    text->line_height = 1.45f * m_content.message_size;
    text->colour = theme.dialog_text_colour;
    // A message wraps at the dialog's width and keeps its line breaks; on one
    // line a long or multi-line message was cut after its first line.
    text->wrap = true;
    l.body = vc::controller_insert_child(c, l.content, nowhere, {}, std::move(text));
    l.body_min_height = m_content.message_min_height;
  }

  std::optional<WidgetId> default_button;
  if (m_content.has_buttons) {
    for (DialogButton& item : m_content.buttons) {
      auto button = std::make_unique<VantrelButton>(item.label);
      if (item.style) button->style = *item.style;
      // Closing buttons follow the dialog's gate unless they have their own switch.
      runtime::CloseGate enabled = item.enabled;
      if (!enabled && item.closes && spec.close_gate) enabled = spec.close_gate;
      if (enabled) button->enabled = enabled->load();
      // The tap handler must exist before the button is mounted, but the id comes only from
      // mounting. This shared cell is filled right after the insertion.
      auto own_id = std::make_shared<std::optional<WidgetId>>();
      button->on_tap = [action = item.action, own_id, enabled, handle, id = chrome.id,
                        closes = item.closes](const Rect&) mutable {
        // Asks the gate itself: the button's own flag is refreshed only once per step and may lag
        // behind.
        if (enabled && !enabled->load()) return;
        if (!*own_id) return;
        if (action) action(handle, id, **own_id);
        // Closes after the action, so the action still runs with its dialog's id before the close
        // is asked for.
        if (closes) runtime::overlay_close(handle, id);
      };
      vc::LayoutProps props;
      // No widest width: a label longer than the row's share wraps the row.
      if (!l.wrap_buttons) props.min_width = kMinButtonWidth;
      const WidgetId b = vc::controller_insert_child(c, l.content, nowhere, props, std::move(button));
      *own_id = b;
      l.buttons.push_back(b);
      // Only buttons with a label source or a gate are listed, so the frame hook passes over the
      // others.
      if (item.label_source) l.labels.emplace_back(b, item.label_source);
      if (enabled) l.enabled.emplace_back(b, enabled);
      // If several buttons are marked, the last one wins.
      if (item.is_default) default_button = b;
    }
  }
  l.id = chrome.id;

  runtime::BuiltEntry built;
  built.self_placed = true;
  runtime::FocusTrap trap;
  // Read after the body was built, since its builder fills the list. Tab stops are the body's
  // first, then the buttons in their given order.
  trap.items = body_ctx.navigation;
  trap.items.insert(trap.items.end(), l.buttons.begin(), l.buttons.end());
  trap.default_action = default_button;
  trap.scopes = l.buttons;
  // A list opened from the body (a dropdown's) leaves the buttons that
  // confirm or cancel the choice uncovered.
  built.keep_clear = l.buttons;
  trap.order_provider = body_ctx.order_provider;
  // A body that lists no stops still has fields; without this Tab skipped
  // them and went straight to the buttons.
  if (body_ctx.navigation.empty() && l.body) trap.body = l.body;
  // A dialog with nothing to focus gets no key handler.
  if (!trap.items.empty() || trap.body || trap.order_provider->has_value()) built.key_handler = runtime::dialog_key_handler(std::move(trap));
  // The hook's copy of the pointer is what owns the layout from here on.
  built.frame_hook = [layout](VantrelController& c, const runtime::EntryFrameContext& ctx) {
    run_layout_hook(c, *layout, ctx);
  };
  return built;
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog

namespace qim::vantrel_overlay::dialog {

OverlayId overlay_open_dialog(const OverlayHandle& handle, runtime::OverlaySpec spec, DialogContent content) {
  return runtime::overlay_queue_open(handle, runtime::CommandKind::OpenDialog, std::move(spec),
                                     std::make_unique<DialogEntryBuilder>(std::move(content)));
}

void overlay_update_dialog(const OverlayHandle& handle, OverlayId id, runtime::OverlaySpec spec, DialogContent content) {
  // The replacement has a new builder, so it is built with fresh size cells: the size kept by the
  // earlier content is forgotten and the dialog measures itself again.
  runtime::overlay_queue_replace(handle, id, std::move(spec), std::make_unique<DialogEntryBuilder>(std::move(content)));
}

// A starting point that callers adjust on their own copy; overlay_open_view, for one, clears the
// padding and turns on closing by a tap outside.
runtime::OverlaySpec application_dialog_spec() {
  runtime::OverlaySpec spec;
  spec.placement = runtime::Centred{.margins = {24, 24, 24, 24}};
  spec.scrim_colour = runtime::kDialogScrim;
  spec.surface_kind = runtime::SurfaceKind::Dialog;
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  spec.decoration.fill = theme.dialog_fill;
  // The same radius goes into the border here and into the spec's corners below; the two must
  // agree or the outlines part at the corners.
  spec.decoration.decoration = vantrel_widgets::WidgetDecoration::uniform(theme.dialog_border, 1.0f, theme.dialog_corner_radius);
  spec.corner_radii = {theme.dialog_corner_radius, theme.dialog_corner_radius, theme.dialog_corner_radius,
                       theme.dialog_corner_radius};
  spec.padding = {20, 20, 20, 20};
  spec.root_input_mode = 2;
  spec.z_base = runtime::kDialogZBase;
  spec.modal = true;
  spec.dismissible = true;
  return spec;
}

}  // namespace qim::vantrel_overlay::dialog
