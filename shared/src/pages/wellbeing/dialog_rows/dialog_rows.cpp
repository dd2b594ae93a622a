#include "pages/wellbeing/dialog_rows/dialog_rows.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

constexpr float kCaptionSize = 13.0f;
constexpr float kCaptionLine = 19.0f;
constexpr float kCheckboxHeight = 28.0f;

}  // namespace

WidgetId add_caption_text(VantrelController& c, WidgetId parent, const std::string& text) {
  auto t = std::make_unique<vw::vantrel_text::VantrelText>(text);
  t->font_size = kCaptionSize;
  t->line_height = kCaptionLine;
  t->colour = qim::vantrel_theme::theme().text_colour;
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

}  // namespace qim_app_shared::pages::wellbeing
