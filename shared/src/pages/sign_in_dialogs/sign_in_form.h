#pragma once
// The building blocks the sign-in pages share: their centred, scrollable
// card, and the few widget kinds they mount into its column and keep up to
// date each frame.

#include <functional>
#include <initializer_list>
#include <string>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_templates/layout_template.h"

namespace qim_app_shared::pages::sign_in_dialogs {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_widgets::WidgetId;

/// At most 520 x 640, 40 from the window's edges, a column with insets 28
/// and spacing 12, scrolling when the window is small.
qim::vantrel_templates::CardTemplate sign_in_form_template();

WidgetId add_flex_spacer(VantrelController& c, WidgetId column);
WidgetId add_fixed_spacer(VantrelController& c, WidgetId column, float height);
WidgetId add_text(VantrelController& c, WidgetId column, std::string text, float size, float line_height);
/// A single-line input of font size 18 and the theme's input height;
/// `obscured` masks it, with an eye toggle when the icon catalog has one.
/// `filter_spec` empty: no character filter.
WidgetId add_input(VantrelController& c, WidgetId column, std::string placeholder, std::string text,
                   std::function<void(const std::string&)> on_change, bool obscured = false,
                   std::string_view filter_spec = {}, std::string_view filter_extra = {});
/// A bordered button of the theme's row height.
WidgetId add_button(VantrelController& c, WidgetId column, std::string label, std::function<void()> on_tap);
/// Enter in any of the single-line inputs `fields` does what a tap on
/// `button` does, and nothing while the button is disabled. The controller
/// owns the inputs, so it outlives their callbacks.
void submit_on_enter(VantrelController& c, std::initializer_list<WidgetId> fields, WidgetId button);
/// A small text link in the theme's accent blue, 20 high, tappable as a whole.
WidgetId add_link(VantrelController& c, WidgetId column, std::string label, std::function<void()> on_tap);

/// Replaces a text widget's text when it differs; true when it changed.
bool sync_text(VantrelController& c, WidgetId id, const std::string& text);
/// Replaces an input's text (caret at the end, selection cleared) when it differs.
bool sync_input(VantrelController& c, WidgetId id, const std::string& text);
/// Sets a button's label and enabled state; a button that becomes disabled
/// loses its pressed and hover look.
void sync_button(VantrelController& c, WidgetId id, bool enabled, const std::string* label = nullptr);

}  // namespace qim_app_shared::pages::sign_in_dialogs
