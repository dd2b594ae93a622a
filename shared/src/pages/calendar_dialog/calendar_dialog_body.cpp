/*
 * Builds the calendar form's widget tree in the dialog's content host: a tab strip, two page
 * columns under it, then the fields and switches on their pages. Widget ids are gathered along the
 * way, since parents must be inserted before their children and the keyboard order is listed from
 * them at the end. Edits go out through the form's callbacks and are not written back to the
 * stored values. The returned hook, if a maker was given, watches the colour from the revision
 * seen during the build.
 */
#include "pages/calendar_dialog/calendar_dialog_body.h"

#include <algorithm>

#include "widget_adapters/colour_field/colour_dialog.h"
#include "widget_adapters/colour_field/colour_input_button.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::calendar_dialog {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = vw::vantrel_input_button;
using languages::ui_text;

constexpr float kTextInputSize = 18.0f;
constexpr float kDescriptionHeight = 104.0f;
constexpr float kOwnerRowHeight = 16.0f;
// Must follow the order of CalendarSwitch: one index picks the label, the starting value and the
// enum value. Index 3, for example, is the past-events creation label, switches[3] and
// AllowPastCreate.
constexpr std::array<languages::TextId, kCalendarSwitchCount> kSwitchTexts{
    texts::calendar_form::primary, texts::calendar_form::allow_emoji, texts::calendar_form::allow_multi_language,
    texts::calendar_form::allow_creating_past_events, texts::calendar_form::allow_editing_or_deleting};

// At least 1, even when the theme's row height is zero.
float control_height() { return std::max(qim::vantrel_theme::theme().row_height, 1.0f); }

vc::LayoutProps fixed_height(float h) {
  vc::LayoutProps p;
  // Equal bounds pin the height, so the column cannot stretch or shrink the field.
  p.min_height = p.max_height = h;
  return p;
}

std::unique_ptr<vw::vantrel_text_input::VantrelTextInput> text_input(const std::string& value, std::string hint,
                                                                     std::function<void(const std::string&)> on_change,
                                                                     bool multi_line) {
  auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>(
      vw::vantrel_text_input::VantrelTextInput().with_multi_line(multi_line));
  input->font_size = kTextInputSize;
  input->placeholder = std::move(hint);
  input->set_text(value);
  // Installed after the starting text is set, so filling the field is not reported to the form as
  // an edit.
  input->on_change = std::move(on_change);
  return input;
}

}  // namespace

CalendarDialogBody::CalendarDialogBody(CalendarFormValues values, vw::FieldBinding colour,
                                       std::shared_ptr<colour_field::FormColourState> form,
                                       CalendarFormActions actions, CalendarHookMaker make_hook)
    : m_values(std::move(values)), m_colour(std::move(colour)), m_form(std::move(form)),
      m_actions(std::move(actions)), m_make_hook(std::move(make_hook)) {}

// Copies from the members and moves nothing out of them, so a further build starts again from the
// opening values, not from later edits.
DialogBodyHook CalendarDialogBody::build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) {
  CalendarDialogParts parts;
  const qim::vantrel_theme::Theme theme = qim::vantrel_theme::theme();

  auto tabs =
      std::make_unique<vw::vantrel_tab_view::VantrelTabView>(vw::vantrel_tab_view::VantrelTabView()
                                                                 .with_tab(ui_text(texts::calendar_form::details))
                                                                 .with_tab(ui_text(texts::calendar_form::settings)));
  tabs->bar_height = 44.0f;
  tabs->indicator_thickness = 3.0f;
  tabs->label_size = 14.0f;
  tabs->switch_duration = std::chrono::milliseconds(260);
  // Taken before the strip is moved into the controller, because the page list can be filled only
  // once the strip has an id to parent the pages.
  const auto contents = tabs->contents;
  vc::LayoutProps tab_props;
  tab_props.clip_children = 1;  // the tabs not shown wait beside the shown one
  parts.tabs = vc::controller_insert_child(c, ctx.content_host, {}, tab_props, std::move(tabs));
  *ctx.main_widget = parts.tabs;
  for (std::size_t i = 0; i < parts.pages.size(); ++i) {
    parts.pages[i] = vc::controller_insert_child(
        c, parts.tabs, {}, {}, std::make_unique<vw::vantrel_flex::VantrelColumn>(vw::vantrel_flex::FlexLayout::page_column()));
    // Grows the list only when it has no slot for this page yet, so existing slots are kept.
    if (contents->size() <= i) contents->resize(i + 1);
    (*contents)[i] = parts.pages[i];
  }

  const WidgetId details = parts.pages[0];
  // Without an owner there is no row at all, and parts.owner stays empty.
  if (m_values.owner) {
    vw::vantrel_flex::FlexLayout row_layout;
    row_layout.spacing = 4.0f;
    parts.owner = vc::controller_insert_child(c, details, {}, fixed_height(kOwnerRowHeight),
                                              std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
    auto owner =
        std::make_unique<vw::vantrel_text::VantrelText>(ui_text(texts::calendar_form::owner) + ": " + *m_values.owner);
    owner->font_size = 13.0f;
    owner->line_height = 15.6f;
    owner->colour = theme.text_colour;
    vc::controller_insert_child(c, *parts.owner, {}, {}, std::move(owner));
  }
  parts.name = vc::controller_insert_child(
      c, details, {}, fixed_height(control_height()),
      text_input(m_values.name, ui_text(texts::calendar_form::calendar_name), m_actions.on_name, false));
  // The button shares the colour's text and revision with the form's binding, so both sides see
  // the same value; it gets the overlay handle for the dialog it opens.
  parts.colour = vc::controller_insert_child(
      c, details, {}, fixed_height(control_height()),
      std::make_unique<ib::VantrelInputButton>(
          colour_field::colour_input_button_new(m_colour.text, m_colour.revision, handle, m_form)));
  // The one multi-line field, hence its own height in place of the theme's row height.
  parts.description = vc::controller_insert_child(
      c, details, {}, fixed_height(kDescriptionHeight),
      text_input(m_values.description, ui_text(texts::calendar_form::description), m_actions.on_description, true));

  for (std::size_t i = 0; i < kCalendarSwitchCount; ++i) {
    auto toggle = std::make_unique<ib::VantrelInputButton>(ib::VantrelInputButton().localize());
    toggle->kind = ib::InputKind::Toggle;
    toggle->switch_style = true;
    toggle->binding.text->replace(ui_text(kSwitchTexts[i]));
    *toggle->toggle.value = m_values.switches[i];
    const auto which = static_cast<CalendarSwitch>(i);
    // Holds its own copy of the action and the switch's identity, so it does not depend on this
    // body object. Other kinds of value, and a form without an action, are passed over.
    toggle->on_value = ib::make_callback<const ib::InputValue&>([on_switch = m_actions.on_switch, which](const ib::InputValue& v) {
      if (const auto* t = std::get_if<ib::input_value::Toggle>(&v); t && on_switch) on_switch(which, t->value);
    });
    parts.switches[i] = vc::controller_insert_child(c, parts.pages[1], {}, fixed_height(control_height()), std::move(toggle));
  }

  // The strip leads: Tab passes over the fields of the tab not shown, so
  // the strip is how the keys reach the other tab.
  ctx.navigation.push_back(parts.tabs);
  // The rest follows the order on screen, with the Details fields before the Settings switches.
  // The owner row is left out because it is only text.
  ctx.navigation.push_back(parts.name);
  ctx.navigation.push_back(parts.colour);
  ctx.navigation.push_back(parts.description);
  ctx.navigation.insert(ctx.navigation.end(), parts.switches.begin(), parts.switches.end());
  // Stored once every id is filled in, so parts() never shows a half-built form.
  m_parts = parts;

  // Without a maker the dialog gets an empty hook, and nothing here follows later colour changes.
  if (!m_make_hook) return {};
  // The revision is read as a plain number at this moment, while the binding stays live, so the
  // hook can tell a later change from the colour the field was built with.
  return m_make_hook(CalendarColourWatch{m_colour, *m_colour.revision, parts.colour, m_form});
}

}  // namespace qim_app_shared::pages::calendar_dialog
