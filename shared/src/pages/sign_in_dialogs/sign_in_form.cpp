/*
 * Builds the card and the widgets of the sign-in pages and keeps them current. The add_ functions
 * each insert one widget into a column and return its id, which the page keeps. The sync_
 * functions and submit_on_enter look the widget up again by that id and type, and do nothing when
 * it is not found. The sync_ functions change and invalidate a widget only when a value differs,
 * so they can run in every frame.
 */
#include "pages/sign_in_dialogs/sign_in_form.h"

#include <algorithm>
#include <cmath>

#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelClickbox/vantrel_clickbox.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::sign_in_dialogs {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace vt = qim::vantrel_templates;

vc::LayoutProps min_height(float h) {
  vc::LayoutProps p;
  p.min_height = h;
  return p;
}

}  // namespace

// At its full width of 520 the card leaves 464 for the column, after an inset of 28 on each side.
vt::CardTemplate sign_in_form_template() {
  vt::CardTemplate card;
  card.width_mode = vt::CardWidthMode::Responsive;
  card.width = vt::AspectFractions{0.92f, 0.86f, 0.78f, 0.70f, 1.0f};
  card.max_width = 520.0f;
  card.max_height = 640.0f;
  card.margin = 40.0f;
  card.content_placement = vt::Insets{28, 28, 28, 28};
  card.column.spacing = 12.0f;
  card.column.main_alignment = 0;
  card.column.cross_alignment = 3;  // children take the column's width
  card.scrollable = true;
  return card;
}

WidgetId add_flex_spacer(VantrelController& c, WidgetId column) {
  vc::LayoutProps p;
  // No height is set: the spacer takes its share of the column's free space through flex.
  p.flex = 1.0f;
  return vc::controller_insert_child(c, column, {}, p, std::make_unique<vw::vantrel_flex::VantrelSpacer>());
}

WidgetId add_fixed_spacer(VantrelController& c, WidgetId column, float height) {
  vc::LayoutProps p;
  // Equal minimum and maximum pin the height, so the column can neither stretch nor shrink the
  // gap.
  p.min_height = p.max_height = height;
  return vc::controller_insert_child(c, column, {}, p, std::make_unique<vw::vantrel_flex::VantrelSpacer>());
}

WidgetId add_text(VantrelController& c, WidgetId column, std::string text, float size, float line_height) {
  auto widget = std::make_unique<vw::vantrel_text::VantrelText>(std::move(text));
  widget->font_size = size;
  widget->line_height = line_height;
  // The theme colour is read once, when the widget is built; sync_text later replaces the text
  // alone.
  widget->colour = qim::vantrel_theme::theme().text_colour;
  widget->wrap = true;
  return vc::controller_insert_child(c, column, {}, {}, std::move(widget));
}

WidgetId add_input(VantrelController& c, WidgetId column, std::string placeholder, std::string text,
                   std::function<void(const std::string&)> on_change, bool obscured, std::string_view filter_spec,
                   std::string_view filter_extra) {
  namespace ti = vw::vantrel_text_input;
  auto input = std::make_unique<ti::VantrelTextInput>();
  input->font_size = 18.0f;
  input->placeholder = std::move(placeholder);
  input->obscured = obscured;
  // A masked field offers a reveal toggle when the catalog carries the eye.
  if (obscured) {
    // Without the icon the field stays masked and simply has no toggle.
    if (const auto* eye = qim::vantrel_icon::icon_catalog_find("eye")) {
      input->icon = eye;
      input->icon_action = ti::IconAction::ToggleReveal;
      input->reveal_name = languages::ui_text(texts::program::show_password);
    }
  }
  if (!filter_spec.empty()) input->char_filter = ti::char_filter_from_spec(filter_spec, filter_extra);
  // The text is set before on_change is attached, so the initial value is not reported as a user's
  // edit.
  input->set_text(std::move(text));
  input->on_change = std::move(on_change);
  return vc::controller_insert_child(c, column, {}, min_height(qim::vantrel_theme::theme().input_height),
                                     std::move(input));
}

WidgetId add_button(VantrelController& c, WidgetId column, std::string label, std::function<void()> on_tap) {
  auto button = std::make_unique<vw::vantrel_button::VantrelButton>(
      vw::vantrel_button::VantrelButton::bordered(std::move(label)));
  button->on_tap = [on_tap = std::move(on_tap)](const vw::Rect&) {
    // An empty callback is accepted: the button is then still tappable and does nothing.
    if (on_tap) on_tap();
  };
  return vc::controller_insert_child(c, column, {}, min_height(qim::vantrel_theme::theme().row_height),
                                     std::move(button));
}

void submit_on_enter(VantrelController& c, std::initializer_list<WidgetId> fields, WidgetId button) {
  for (WidgetId field : fields) {
    auto* input = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(c, field);
    // An id that is no text input is skipped, and the remaining fields are still connected.
    if (!input) continue;
    input->on_submit = [&c, button](const std::string&) {
      // The button is looked up at each Enter, not captured as a pointer, so a button removed or
      // disabled since then is noticed.
      auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, button);
      if (!b || !b->is_active() || !b->on_tap) return;
      // The handler expects the button's rectangle; an empty one stands in when the controller has
      // no bounds for it.
      b->on_tap(vc::controller_widget_bounds(c, button).value_or(vw::Rect{}));
    };
  }
}

WidgetId add_link(VantrelController& c, WidgetId column, std::string label, std::function<void()> on_tap) {
  // Turns a 0 to 1 theme channel into a byte: 0.5 gives 127.5, rounded to 128. Clamping first
  // keeps a value such as 1.2 at 255 instead of wrapping.
  const auto channel = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const auto accent = qim::vantrel_theme::theme().accent;
  auto text = std::make_unique<vw::vantrel_label::VantrelLabel>(std::move(label));
  text->font_size = 11.0f;
  text->line_height = 14.0f;
  text->text_colour = qim::vantrel_theme::pack_rgba(channel(accent[0]), channel(accent[1]), channel(accent[2]));
  // The clickbox wraps the label and takes the tap, so the 20 high row reacts and not just the 14
  // high line of text.
  auto link = std::make_unique<vw::vantrel_clickbox::VantrelClickbox>(std::move(text));
  link->on_tap = [on_tap = std::move(on_tap)](const vw::Rect&, const vw::LayoutContext&) {
    if (on_tap) on_tap();
  };
  vc::LayoutProps p;
  p.min_height = p.max_height = 20.0f;
  return vc::controller_insert_child(c, column, {}, p, std::move(link));
}

bool sync_text(VantrelController& c, WidgetId id, const std::string& text) {
  auto* widget = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, id);
  // False also covers a missing widget, so a caller cannot tell that from an unchanged text.
  if (!widget || widget->text == text) return false;
  widget->text = text;
  vc::controller_invalidate(c, id);
  vc::controller_mark_dirty(c, id);
  return true;
}

bool sync_input(VantrelController& c, WidgetId id, const std::string& text) {
  auto* input = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(c, id);
  // The comparison protects typing: set_text moves the caret to the end, so calling it each frame
  // with equal text would disturb the user.
  if (!input || input->text == text) return false;
  input->set_text(text);
  vc::controller_invalidate(c, id);
  return true;
}

void sync_button(VantrelController& c, WidgetId id, bool enabled, const std::string* label) {
  auto* button = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id);
  if (!button) return;
  bool changed = false;
  // A null label means "keep the current one", so a caller can switch the enabled state alone.
  if (label && button->label != *label) {
    button->label = *label;
    changed = true;
  }
  if (button->enabled != enabled) {
    button->enabled = enabled;
    // Cleared only on the change to disabled; enabling leaves both flags as they are.
    if (!enabled) {
      button->pressed = false;
      button->hovered = false;
    }
    changed = true;
  }
  // Label and state changes are gathered into a single invalidation, and an unchanged button
  // causes none.
  if (changed) vc::controller_invalidate(c, id);
}

}  // namespace qim_app_shared::pages::sign_in_dialogs
