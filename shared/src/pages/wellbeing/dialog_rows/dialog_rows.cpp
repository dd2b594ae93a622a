/*
 * Creates the rows of the wellbeing dialogs. Each function follows the same path: make a widget,
 * give it its starting value, attach the caller's callback, then hand ownership to the controller
 * under the given parent and return the new id. Edits and choices leave only through the
 * callbacks; nothing here stores them. The rows that open a list or a picker also need the overlay
 * handle, and the time-zone row is an ordinary select that is adjusted after insertion.
 */
#include "pages/wellbeing/dialog_rows/dialog_rows.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "base/ymd_date.h"
#include "core/horlane/zone_ids/zone_ids.h"
#include "pages/wellbeing/dialog_texts/date_label.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_overlay/input_button/callback_cell.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

constexpr float kCaptionSize = 13.0f;
constexpr float kCaptionLine = 19.0f;
constexpr float kCheckboxHeight = 28.0f;
constexpr float kFieldHeight = 48.0f;
constexpr float kButtonHeight = 42.0f;
namespace ib = qim::vantrel_widgets::vantrel_input_button;

}  // namespace

WidgetId add_caption_text(VantrelController& c, WidgetId parent, const std::string& text) {
  auto t = std::make_unique<vw::vantrel_text::VantrelText>(text);
  t->font_size = kCaptionSize;
  t->line_height = kCaptionLine;
  t->colour = qim::vantrel_theme::theme().text_colour;
  // Captions carry instructions and error lines longer than a dialog is wide.
  t->wrap = true;
  return vc::controller_insert_child(c, parent, vw::Rect{}, {}, std::move(t));
}

WidgetId add_text_input(VantrelController& c, WidgetId parent, const std::string& placeholder, const std::string& value,
                        std::function<void(const std::string&)> on_change, float height) {
  auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
  input->placeholder = placeholder;
  input->multi_line = height > 0.0f;
  // The starting text goes in before on_change is attached, so filling the field is not reported
  // to the caller as an edit.
  input->set_text(value);
  input->on_change = std::move(on_change);
  vc::LayoutProps props;
  // Equal minimum and maximum fix the height, and height also picks the mode: 120 gives a
  // multi-line field exactly 120 high, while the default 0 gives a single line at the theme's row
  // height, or 1 if that is smaller.
  props.min_height = props.max_height = height > 0.0f ? height : std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(input));
}

WidgetId add_checkbox(VantrelController& c, WidgetId parent, const std::string& label, bool checked,
                      std::function<void(bool)> on_change) {
  auto box = std::make_unique<vw::vantrel_checkbox::VantrelCheckbox>(checked);
  box->label = label;
  box->on_change = std::move(on_change);
  vc::LayoutProps props;
  // Only a minimum is set, unlike the text input, so the row is not held to 28.
  props.min_height = kCheckboxHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(box));
}

WidgetId add_select(VantrelController& c, WidgetId parent, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                    const std::string& label, std::vector<ib::InputOption> options, const std::string& value,
                    std::function<void(const std::string&)> changed) {
  auto select = std::make_unique<ib::VantrelInputButton>(
      ib::VantrelInputButton().localize().with_options(label, std::move(options)).with_overlay(overlay));
  // Written through the binding before on_value is attached, so the caller's callback is not in
  // place while the starting value is set.
  vw::set_bound_text(*select->binding.text, *select->binding.revision, value);
  select->on_value = ib::make_callback<const ib::InputValue&>([changed = std::move(changed)](const ib::InputValue& v) {
    // InputValue is a variant; any alternative other than Select is dropped without calling
    // changed.
    if (const auto* s = std::get_if<ib::input_value::Select>(&v)) changed(s->value);
  });
  vc::LayoutProps props;
  props.min_height = kFieldHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(select));
}

WidgetId add_zone_select(VantrelController& c, WidgetId parent,
                         const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const std::string& label,
                         const std::string& zone, std::function<void(const std::string&)> changed) {
  std::vector<ib::InputOption> zones;
  // The zone name serves as both value and label, so changed receives exactly the name the user
  // sees.
  for (const auto& name : core::horlane::zone_ids::chooser_zone_names()) zones.push_back({name, name});
  const WidgetId id = add_select(c, parent, overlay, label, std::move(zones), zone, std::move(changed));
  // Hundreds of zones: the event editor's searchable list, not a dropdown.
  if (auto* select = vc::controller_widget_as<ib::VantrelInputButton>(c, id)) {
    select->use_list_dialog = true;
    select->searchable = true;
  }
  return id;
}

WidgetId add_date_field(VantrelController& c, WidgetId parent,
                        const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const std::string& label,
                        const std::string& iso, const std::string& fallback_iso,
                        std::function<void(const std::string&)> picked) {
  auto field = std::make_unique<ib::VantrelInputButton>(ib::VantrelInputButton().localize());
  field->kind = ib::InputKind::DateTime;
  field->date_label = label;
  // The label is made from iso alone, while the fallback only steers the picker. With iso "unset"
  // and fallback "2026-01-05", the picker starts on 5 January 2026, but that day is not shown as
  // if it had been chosen.
  field->binding.text->replace(wellbeing_date_label(languages::frame_language(), iso));
  auto day = qim::parse_ymd(iso);
  if (!day) day = qim::parse_ymd(fallback_iso);
  // Keeps its default value when neither string parses, and the picker is opened with that.
  ib::DateTimeParts start;
  if (day) start = {int(day->year()), unsigned(day->month()), unsigned(day->day()), 0, 0};
  // start is captured by value when the row is built, so each tap opens on that same day, even
  // after another was picked. The callback does not update the label either; a caller that wants
  // the new day shown has to refresh or rebuild the row.
  field->on_tap = ib::make_callback<>([overlay, label, start, picked = std::move(picked)] {
    // picked is copied into each result cell, not moved, so the field still works on a second tap.
    auto done = std::make_shared<ib::CallbackCell<const ib::DateTimeResult&>>([picked](const ib::DateTimeResult& r) {
      const std::chrono::year_month_day chosen{std::chrono::year(r.year), std::chrono::month(r.month),
                                               std::chrono::day(r.day)};
      // Passes on real calendar days only: 30 February 2026 fails ok() and picked is not called.
      // The other parts of the result are ignored.
      if (chosen.ok()) picked(qim::format_ymd(chosen));
    });
    ib::open_input_dialog(overlay, label, start, nullptr, std::nullopt, {}, {}, std::move(done));
  });
  vc::LayoutProps props;
  props.min_height = kFieldHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(field));
}

WidgetId add_dropdown(VantrelController& c, WidgetId parent, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                      std::vector<std::pair<std::string, std::string>> options, const std::string& value,
                      std::function<void(const std::string&)> chosen) {
  namespace dd = qim::vantrel_widgets::vantrel_dropdown;
  std::vector<dd::DropdownOption> shown;
  for (auto& [v, label] : options) shown.push_back({std::move(v), std::move(label)});
  auto dropdown = std::make_unique<dd::VantrelDropdown>(dd::VantrelDropdown().with_options(std::move(shown)).with_overlay(overlay));
  // Searches the dropdown's own options, since shown has been moved from. Without a match the
  // initial selection stays; with duplicate values the last one wins, so looking for "a" among
  // "a", "b", "a" selects index 2.
  for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
    if (dropdown->options[i].value == value) *dropdown->selected = static_cast<std::int32_t>(i);
  }
  dropdown->on_change = std::make_shared<dd::DropdownChange>();
  // Reports the option's value, not its label or index.
  dropdown->on_change->callback = [chosen = std::move(chosen)](const dd::DropdownSelection& s) { chosen(s.option.value); };
  vc::LayoutProps props;
  props.min_height = kButtonHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(dropdown));
}

WidgetId add_bordered_button(VantrelController& c, WidgetId parent, const std::string& label, std::function<void()> tap) {
  auto b = std::make_unique<vw::vantrel_button::VantrelButton>(vw::vantrel_button::VantrelButton::bordered(label));
  b->on_tap = [tap = std::move(tap)](const vw::Rect&) { tap(); };
  vc::LayoutProps props;
  // Minimum and maximum are equal, so the button stays 42 high, whereas a dropdown has 42 only as
  // its minimum.
  props.min_height = props.max_height = kButtonHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(b));
}

}  // namespace qim_app_shared::pages::wellbeing
