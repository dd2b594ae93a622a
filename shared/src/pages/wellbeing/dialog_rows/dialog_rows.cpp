#include "pages/wellbeing/dialog_rows/dialog_rows.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelInputButton/callback_cell.h"
#include "vantrel_widgets/vantrelInputButton/vantrel_input_button.h"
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
  input->set_text(value);
  input->on_change = std::move(on_change);
  vc::LayoutProps props;
  props.min_height = props.max_height = height > 0.0f ? height : std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(input));
}

WidgetId add_checkbox(VantrelController& c, WidgetId parent, const std::string& label, bool checked,
                      std::function<void(bool)> on_change) {
  auto box = std::make_unique<vw::vantrel_checkbox::VantrelCheckbox>(checked);
  box->label = label;
  box->on_change = std::move(on_change);
  vc::LayoutProps props;
  props.min_height = kCheckboxHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(box));
}

WidgetId add_select(VantrelController& c, WidgetId parent, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                    const std::string& label, std::vector<ib::InputOption> options, const std::string& value,
                    std::function<void(const std::string&)> changed) {
  auto select = std::make_unique<ib::VantrelInputButton>(
      ib::VantrelInputButton().localize().with_options(label, std::move(options)).with_overlay(overlay));
  vw::set_bound_text(*select->binding.text, *select->binding.revision, value);
  select->on_value = ib::make_callback<const ib::InputValue&>([changed = std::move(changed)](const ib::InputValue& v) {
    if (const auto* s = std::get_if<ib::input_value::Select>(&v)) changed(s->value);
  });
  vc::LayoutProps props;
  props.min_height = kFieldHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(select));
}

WidgetId add_dropdown(VantrelController& c, WidgetId parent, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                      std::vector<std::pair<std::string, std::string>> options, const std::string& value,
                      std::function<void(const std::string&)> chosen) {
  namespace dd = qim::vantrel_widgets::vantrel_dropdown;
  std::vector<dd::DropdownOption> shown;
  for (auto& [v, label] : options) shown.push_back({std::move(v), std::move(label)});
  auto dropdown = std::make_unique<dd::VantrelDropdown>(dd::VantrelDropdown().with_options(std::move(shown)).with_overlay(overlay));
  for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
    if (dropdown->options[i].value == value) *dropdown->selected = static_cast<std::int32_t>(i);
  }
  dropdown->on_change = std::make_shared<dd::DropdownChange>();
  dropdown->on_change->callback = [chosen = std::move(chosen)](const dd::DropdownSelection& s) { chosen(s.option.value); };
  vc::LayoutProps props;
  props.min_height = kButtonHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(dropdown));
}

WidgetId add_bordered_button(VantrelController& c, WidgetId parent, const std::string& label, std::function<void()> tap) {
  auto b = std::make_unique<vw::vantrel_button::VantrelButton>(vw::vantrel_button::VantrelButton::bordered(label));
  b->on_tap = [tap = std::move(tap)](const vw::Rect&) { tap(); };
  vc::LayoutProps props;
  props.min_height = props.max_height = kButtonHeight;
  return vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(b));
}

}  // namespace qim_app_shared::pages::wellbeing
