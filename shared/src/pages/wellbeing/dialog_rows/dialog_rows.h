#pragma once
// Rows the wellbeing dialogs append to their body column, each as its last
// child. Inputs report every edit through `on_change` and are never rebuilt
// while typing, so the caret stays where it is.

#include <functional>
#include <string>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/input_button/input_value.h"

namespace qim_app_shared::pages::wellbeing {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_controller::WidgetId;

/// A line of small text (13 on a 19 line) in the theme's text colour.
WidgetId add_caption_text(VantrelController& c, WidgetId parent, const std::string& text);

/// A single-line (or `height` high multi-line) input showing `value`.
WidgetId add_text_input(VantrelController& c, WidgetId parent, const std::string& placeholder, const std::string& value,
                        std::function<void(const std::string&)> on_change, float height = 0.0f);

/// A labelled checkbox showing `checked`.
WidgetId add_checkbox(VantrelController& c, WidgetId parent, const std::string& label, bool checked,
                      std::function<void(bool)> on_change);

/// A captioned choice among `options` showing `value`; `changed` gets the
/// value of the option chosen.
WidgetId add_select(VantrelController& c, WidgetId parent, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                    const std::string& label, std::vector<qim::vantrel_widgets::vantrel_input_button::InputOption> options,
                    const std::string& value, std::function<void(const std::string&)> changed);

/// A captioned choice among every zone of the time-zone database, in a
/// searchable list, showing `zone`; `changed` gets the zone name chosen.
WidgetId add_zone_select(VantrelController& c, WidgetId parent,
                         const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const std::string& label,
                         const std::string& zone, std::function<void(const std::string&)> changed);

/// A captioned date field showing the "%Y-%m-%d" day `iso` in the UI
/// language; a tap opens the date picker on that day (on `fallback_iso` when
/// `iso` is no day) and Set hands `picked` the day chosen as "%Y-%m-%d".
WidgetId add_date_field(VantrelController& c, WidgetId parent,
                        const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const std::string& label,
                        const std::string& iso, const std::string& fallback_iso,
                        std::function<void(const std::string&)> picked);

/// A dropdown of (value, label) options with the option of `value` chosen;
/// `chosen` gets the value picked.
WidgetId add_dropdown(VantrelController& c, WidgetId parent, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                      std::vector<std::pair<std::string, std::string>> options, const std::string& value,
                      std::function<void(const std::string&)> chosen);

/// A bordered button running `tap`.
WidgetId add_bordered_button(VantrelController& c, WidgetId parent, const std::string& label, std::function<void()> tap);

}  // namespace qim_app_shared::pages::wellbeing
