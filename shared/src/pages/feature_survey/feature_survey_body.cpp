/*
 * Builds the survey's widgets under the dialog's content host: the question, then a padded column
 * with the checkboxes, the free-text answer and the status line. It keeps no state of the survey
 * itself: a tapped choice goes out through a callback, and typed text goes into the shared
 * binding. The ids of the built widgets are handed to the hook maker last, and the hook it returns
 * does the work of later frames.
 */
#include "pages/feature_survey/feature_survey_body.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::feature_survey {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

constexpr float kChoiceHeight = 28.0f;

// Padding is given as left, right, top, bottom, so {16, 16, 0, 0} indents the sides alone. Stretch
// gives the children the column's full width, which the wrapping question needs.
WidgetId column(VantrelController& c, WidgetId parent, float spacing, std::array<float, 4> padding = {}) {
  vw::vantrel_flex::FlexLayout layout;
  layout.padding_left = padding[0];
  layout.padding_right = padding[1];
  layout.padding_top = padding[2];
  layout.padding_bottom = padding[3];
  layout.spacing = spacing;
  layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  return vc::controller_insert_child(c, parent, vw::Rect{}, {},
                                     std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
}

std::unique_ptr<vw::vantrel_text::VantrelText> text(std::string value, float size, float line) {
  auto t = std::make_unique<vw::vantrel_text::VantrelText>(std::move(value));
  t->font_size = size;
  t->line_height = line;
  t->colour = qim::vantrel_theme::theme().text_colour;
  return t;
}

}  // namespace

FeatureSurveyBody::FeatureSurveyBody(FeatureSurveyTexts texts, vw::FieldBinding other,
                                     std::function<void(std::size_t)> on_choice, FeatureSurveyHookMaker make_hook)
    : m_texts(std::move(texts)), m_other(std::move(other)), m_on_choice(std::move(on_choice)),
      m_make_hook(std::move(make_hook)) {}

// The order of insertion is the order on screen, and parts must be complete before the tab order
// and the hook copy it.
DialogBodyHook FeatureSurveyBody::build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) {
  FeatureSurveyParts parts;
  parts.column = column(c, ctx.content_host, 8);
  *ctx.main_widget = parts.column;
  // The question is longer than the dialog is wide in every language: it
  // wraps, so none of it is cut at the dialog's edge.
  auto question = text(m_texts.question, 16, 22);
  question->wrap = true;
  parts.question = vc::controller_insert_child(c, parts.column, vw::Rect{}, {}, std::move(question));
  const WidgetId padded = column(c, parts.column, 8, {16, 16, 0, 0});
  // Inserted before the answer and the status, so the checkboxes stand above them although they
  // are filled in later.
  const WidgetId choices = column(c, padded, 2);

  // Keeps the input at least one unit high should the theme's row height be zero.
  const float control = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
  input->font_size = 18.0f;
  input->placeholder = m_texts.choices[3];
  // Text already in the binding is shown again. The handler below copies the binding, whose text
  // and revision are reached through pointers, so typing still updates the owner's values.
  input->set_text(m_other.text->get());
  input->on_change = [other = m_other](const std::string& value) {
    vw::bound_text_set(*other.text, *other.revision, value);
  };
  vc::LayoutProps input_props;
  input_props.min_height = input_props.max_height = control;
  parts.other_text = vc::controller_insert_child(c, padded, vw::Rect{}, input_props, std::move(input));
  parts.status = vc::controller_insert_child(c, padded, vw::Rect{}, {}, text({}, 14, 16.8f));

  for (std::size_t i = 0; i < parts.choices.size(); ++i) {
    auto box = std::make_unique<vw::vantrel_checkbox::VantrelCheckbox>();
    box->label = m_texts.choices[i];
    // Passes on which choice was tapped and drops its new ticked state; an empty callback is
    // allowed.
    box->on_change = [on_choice = m_on_choice, i](bool) {
      if (on_choice) on_choice(i);
    };
    vc::LayoutProps props;
    props.min_height = kChoiceHeight;
    parts.choices[i] = vc::controller_insert_child(c, choices, vw::Rect{}, props, std::move(box));
  }
  vc::controller_set_visible(c, parts.other_text, false);
  vc::controller_set_visible(c, parts.status, false);

  // Tab visits the choices, then the free-text answer while it is shown.
  *ctx.order_provider = [ids = parts.choices, input = parts.other_text](VantrelController& c) {
    std::vector<WidgetId> order(ids.begin(), ids.end());
    if (vc::controller_shown_chain(c, input)) order.push_back(input);
    return order;
  };
  // Without a maker the hook is empty, and the answer and status stay hidden unless other code
  // shows them.
  return m_make_hook ? m_make_hook(handle, parts) : DialogBodyHook{};
}

}  // namespace qim_app_shared::pages::feature_survey
