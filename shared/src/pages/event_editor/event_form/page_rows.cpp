/*
 * Makes the controls of a page and mounts them in fixed-height rows. A field builder returns a
 * control that the caller still owns, and mount_row moves it into the controller and gives back
 * its id. User input travels the other way: the control's on_value or on_tap unwraps the event and
 * calls the function the page supplied. The initial text or state is set once at build time, so
 * showing another value means changing the control or building a new one.
 */
#include "pages/event_editor/event_form/page_rows.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::event_editor {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

// The floor of 1 keeps a row visible even if the theme gives zero or a negative height.
float control_height() { return std::max(qim::vantrel_theme::theme().row_height, 1.0f); }

WidgetId mount_row(VantrelController& c, WidgetId page, std::unique_ptr<vw::VantrelWidget> widget, float height) {
  vc::LayoutProps props;
  // Equal minimum and maximum leave the layout no room to stretch or shrink the row. Heights below
  // 1 are raised to 1.
  props.min_height = props.max_height = std::max(height, 1.0f);
  return vc::controller_insert_child(c, page, {}, props, std::move(widget));
}

WidgetId dialog_text_row(VantrelController& c, WidgetId page, const std::string& text) {
  auto label = std::make_unique<vw::vantrel_text::VantrelText>(text);
  label->font_size = 13.0f;
  label->line_height = 18.0f;
  label->colour = qim::vantrel_theme::theme().text_colour;
  // About 60 characters a line at the dialog's width; at least one line.
  const std::size_t lines = std::max<std::size_t>(1, (text.size() + 59) / 60);
  return mount_row(c, page, std::move(label), static_cast<float>(lines) * 18.0f + 2.0f);
}

std::unique_ptr<ib::VantrelInputButton> toggle_field(const std::string& label, bool on, bool enabled,
                                                     std::function<void(bool)> changed) {
  auto toggle = std::make_unique<ib::VantrelInputButton>(ib::VantrelInputButton().localize());
  toggle->kind = ib::InputKind::Toggle;
  toggle->switch_style = true;
  toggle->enabled = enabled;
  toggle->binding.text->replace(label);
  *toggle->toggle.value = on;
  // An input value of another kind is ignored, and an empty function is allowed: the switch then
  // reports to nobody.
  toggle->on_value = ib::make_callback<const ib::InputValue&>([changed = std::move(changed)](const ib::InputValue& v) {
    if (const auto* t = std::get_if<ib::input_value::Toggle>(&v); t && changed) changed(t->value);
  });
  return toggle;
}

std::unique_ptr<ib::VantrelInputButton> select_field(const std::string& label, std::vector<ib::InputOption> options,
                                                     const std::string& value,
                                                     const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                     std::function<void(const std::string&)> changed) {
  auto select = std::make_unique<ib::VantrelInputButton>(
      ib::VantrelInputButton().localize().with_options(label, std::move(options)).with_overlay(overlay));
  // The binding receives the option's value, not its label, so the value has to be one of those in
  // the options.
  select->binding.text->replace(value);
  select->on_value = ib::make_callback<const ib::InputValue&>([changed = std::move(changed)](const ib::InputValue& v) {
    if (const auto* s = std::get_if<ib::input_value::Select>(&v); s && changed) changed(s->value);
  });
  return select;
}

std::unique_ptr<ib::VantrelInputButton> number_field(const std::string& label, std::int32_t min, std::int32_t max,
                                                     std::int32_t value, const std::string& unit,
                                                     std::function<void(std::int32_t)> changed) {
  // The minimum is passed again as the fourth argument; the real starting value is written to the
  // binding just below.
  auto number = std::make_unique<ib::VantrelInputButton>(
      ib::VantrelInputButton().localize().with_number(label, min, max, min, unit));
  // Changes the shown text and nothing else: with a range of 1 to 99 a value of 0 shows as 1, but
  // the caller's number stays 0 until the user makes a change. min must not exceed max, as
  // std::clamp requires.
  number->binding.text->replace(std::to_string(std::clamp(value, min, max)));
  number->on_value = ib::make_callback<const ib::InputValue&>([changed = std::move(changed)](const ib::InputValue& v) {
    if (const auto* n = std::get_if<ib::input_value::Number>(&v); n && changed) changed(n->value);
  });
  return number;
}

// Borrows the date-time look for a plain button: no on_value is set, so the tap is the one event
// passed on. The caller opens whatever picker it wants and supplies the new text.
std::unique_ptr<ib::VantrelInputButton> tap_field(const std::string& label, const std::string& text, bool enabled,
                                                  std::function<void()> tapped) {
  auto field = std::make_unique<ib::VantrelInputButton>(ib::VantrelInputButton().localize());
  field->kind = ib::InputKind::DateTime;
  field->date_label = label;
  field->binding.text->replace(text);
  field->enabled = enabled;
  field->on_tap = ib::make_callback<>([tapped = std::move(tapped)] {
    if (tapped) tapped();
  });
  return field;
}

}  // namespace qim_app_shared::pages::event_editor
