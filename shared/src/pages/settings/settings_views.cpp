/*
 * Builds the settings page's two tabs once and afterwards keeps them in step with the account and
 * calendar data. settings_view_build mounts the widgets, records in SettingsViews the ids that
 * need later updates, and ends by calling settings_view_sync, which therefore also sets the first
 * visible state. Each sync compares fresh data with what is shown or was last seen and redraws
 * only what differs. Inputs and preference flags are bound to shared page state, which the save
 * handler reads when it is pressed.
 */
#include "pages/settings/settings_views.h"

#include "core/calendar_management/working_zone.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "pages/wellbeing/shell_rows/text_rows.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::settings {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace flex = qim::vantrel_widgets::vantrel_flex;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace sc = settings_calendar;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using qim::vantrel_widgets::vantrel_text::VantrelText;

// The account text's line height, and the lines a loaded account always has
// room for: Email, Account state and Name.
constexpr float kAccountLineHeight = 20.0f;
// Three lines of 20 reserve a height of 60 for the account text.
constexpr float kAccountLinesReserved = 3.0f;

vc::LayoutProps row_height() {
  vc::LayoutProps p;
  p.min_height = qim::vantrel_theme::theme().row_height;
  return p;
}

// An inset above zero makes a tab's page: 16 above and below, and flex 1 to fill the tab. Zero
// makes a bare group within a page, with no padding and flex 0.
WidgetId column(VantrelController& c, WidgetId parent, float inset) {
  flex::FlexLayout layout{inset, inset, inset > 0 ? 16.0f : 0.0f, inset > 0 ? 16.0f : 0.0f, 8,
                          flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true};
  vc::LayoutProps fill;
  fill.flex = inset > 0 ? 1.0f : 0.0f;
  return vc::controller_insert_child(c, parent, {}, fill, std::make_unique<flex::VantrelColumn>(layout));
}

WidgetId text(VantrelController& c, WidgetId parent, std::string value, float size) {
  auto t = std::make_unique<VantrelText>(std::move(value));
  t->font_size = size;
  // The line height follows the font: size 16 gives 22.4, size 14 gives 19.6.
  t->line_height = size * 1.4f;
  t->wrap = true;
  t->colour = qim::vantrel_theme::theme().text_colour;
  return vc::controller_insert_child(c, parent, {}, {}, std::move(t));
}

WidgetId button(VantrelController& c, WidgetId parent, std::string label, std::function<void()> action) {
  auto b = std::make_unique<VantrelButton>(VantrelButton::bordered(std::move(label)));
  b->on_tap = [action = std::move(action)](const auto&) {
    // The functions of AccountSection may be unset; such a button is still shown but does nothing.
    if (action) action();
  };
  return vc::controller_insert_child(c, parent, {}, row_height(), std::move(b));
}

WidgetId toggle(VantrelController& c, WidgetId parent, std::string label, const vw::FlagBinding& flag, bool alternate = false) {
  auto t = std::make_unique<ib::VantrelInputButton>(ib::VantrelInputButton().localize());
  t->kind = ib::InputKind::Toggle;
  t->switch_style = !alternate;
  // The label goes into the input's own text binding, while the on/off value lives in `flag`.
  t->binding.text->replace(std::move(label));
  t->toggle = flag;
  return vc::controller_insert_child(c, parent, {}, row_height(), std::move(t));
}

void set_text(VantrelController& c, WidgetId id, const std::string& value) {
  auto* t = vc::controller_widget_as<VantrelText>(c, id);
  // Equal text returns early, so calling this on every sync doesn't redraw. An id that isn't a
  // text widget is ignored.
  if (!t || t->text == value) return;
  t->text = value;
  vc::controller_invalidate(c, id);
}

}  // namespace

void calendar_settings_message_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                                      const std::string& message) {
  sign_in_dialogs::sign_in_message_dialog_show(overlay, languages::ui_text(texts::settings::settings), message);
}

SettingsViews settings_view_build(VantrelController& c, WidgetId parent, const SettingsPageHandles& handles,
                                  const qim::vantrel_overlay::dialog::OverlayHandle& overlay) {
  SettingsViews views;
  auto tabs = std::make_unique<vw::vantrel_tab_view::VantrelTabView>(
      vw::vantrel_tab_view::VantrelTabView()
          .with_tab(languages::ui_text(texts::settings::account))
          .with_tab(languages::ui_text(texts::settings::calendar)));
  tabs->accessible_name = languages::ui_text(texts::settings::settings);
  tabs->bar_height = 44;
  tabs->indicator_thickness = 3;
  tabs->label_size = 14;
  tabs->switch_duration = std::chrono::milliseconds(280);
  // The stored tab is selected before on_change is attached, so restoring it doesn't report a
  // change back.
  tabs->set_selected(std::size_t(handles.selected_tab->load()));
  // Captures the tab cell alone rather than `handles`, which is a reference and may not outlive
  // this call.
  tabs->on_change = std::make_shared<std::function<void(std::size_t)>>(
      [selected = handles.selected_tab](std::size_t index) { selected->store(int(index)); });
  // Kept before `tabs` is moved into the controller; afterwards the pointer is empty. The columns
  // need the tab view's id as parent, so the contents can only be filled once it is inserted.
  auto contents = tabs->contents;
  vc::LayoutProps tab_props;
  tab_props.flex = 1.0f;
  tab_props.min_height = 280;
  views.tab_view = vc::controller_insert_child(c, parent, {}, tab_props, std::move(tabs));
  // Column i becomes the content of tab i, so 0 must stay the account and 1 the calendar, in the
  // order the tabs were added.
  for (std::size_t i = 0; i < 2; ++i) {
    views.columns[i] = column(c, views.tab_view, 18);
    (*contents)[i] = views.columns[i];
  }

  // Account tab.
  const AccountSection& account = *handles.account;
  const WidgetId a = views.columns[0];
  text(c, a, languages::ui_text(texts::settings::account_details), 16);
  // Remembered so that the sync can tell whether the account's lines have changed.
  views.account_text_shown = account_lines(account.details ? account.details() : std::nullopt,
                                           account.session_email ? account.session_email() : std::string());
  views.account_text = wellbeing::mount_multiline_text(c, a, views.account_text_shown);
  // The details arrive after the first frame and bring the Account state and
  // Name lines: their room is laid out from the start, so the buttons below
  // do not move under the pointer when they come.
  vc::LayoutProps account_props;
  account_props.min_height = kAccountLinesReserved * kAccountLineHeight;
  vc::controller_set_layout_props(c, views.account_text, account_props);
  button(c, a, languages::ui_text(texts::settings::manage_devices), account.manage_devices);
  button(c, a, languages::ui_text(texts::settings::sign_out), account.sign_out);
  // The session is checked at the press, since it may have ended after the page was built; without
  // one nothing opens. The deletion callback runs only after the confirmation.
  button(c, a, languages::ui_text(texts::settings::delete_account), [overlay, remove = account.delete_account] {
    if (sc::settings_session()) account_deletion_confirm_show(overlay, remove);
  });

  // Calendar tab.
  const WidgetId k = views.columns[1];
  text(c, k, languages::ui_text(texts::settings::calendar), 16);
  // The placeholder and the rows are both mounted from the start, and the sync shows one or the
  // other depending on whether the settings are loaded.
  views.placeholder = column(c, k, 0);
  views.placeholder_text = text(c, views.placeholder, languages::ui_text(texts::common::loading), 14);
  // A copy for the handlers to capture. It refers to the same mutex and state as the original, so
  // a press acts on the live page.
  sc::CalendarSettingsPage calendar = handles.calendar;
  views.refresh = button(c, views.placeholder, languages::ui_text(texts::common::refresh),
                         [calendar]() mutable { sc::refresh_clicked(calendar); });
  views.rows = column(c, k, 0);
  std::vector<ib::InputOption> zones;
  // The zone name serves as both members of the option, so zones are listed under their
  // untranslated names.
  for (const auto& name : core::calendar_management::time_zone_options()) zones.push_back({name, name});
  auto zone = std::make_unique<ib::VantrelInputButton>(
      ib::VantrelInputButton()
          .localize()
          .with_overlay(overlay)
          .with_binding(calendar.inputs.zone.text, calendar.inputs.zone.revision)
          .with_options(languages::ui_text(texts::settings::working_time_zone), std::move(zones)));
  views.zone = vc::controller_insert_child(c, views.rows, {}, row_height(), std::move(zone));
  views.sharing =
      toggle(c, views.rows, languages::ui_text(texts::settings::enable_calendar_sharing), calendar.inputs.sharing);
  views.group =
      toggle(c, views.rows, languages::ui_text(texts::settings::allow_group_reminders), calendar.inputs.group);

  auto& prefs = *handles.preferences;
  // Filled before the toggles below are made, so they start with the stored values.
  sc::fill_local_preferences(prefs, local_settings::load_local_settings());
  using sc::LocalPreference;
  // These toggles belong to the tab's column, not to `rows`, so local preferences stay usable
  // while the calendar settings are loading or failed to load.
  toggle(c, k, languages::ui_text(texts::settings::auto_manage_reminders),
         prefs.flag(LocalPreference::AutoManageReminders));
  text(c, k, languages::ui_text(texts::settings::notifications), 16);
  toggle(c, k, languages::ui_text(texts::settings::play_notification_sound),
         prefs.flag(LocalPreference::NotificationSound));
  toggle(c, k, languages::ui_text(texts::settings::vibrate_for_notifications),
         prefs.flag(LocalPreference::NotificationVibrate));
  text(c, k, languages::ui_text(texts::settings::shortcuts), 16);
  toggle(c, k, languages::ui_text(texts::settings::double_tap_a_day), prefs.flag(LocalPreference::DoubleTapCreateEvent),
         true);
  toggle(c, k, languages::ui_text(texts::settings::long_tap_to_create), prefs.flag(LocalPreference::LongTapCreateEvent),
         true);
  views.save = button(c, k, languages::ui_text(texts::settings::save_settings),
                      [calendar, preferences = handles.preferences, overlay]() mutable {
                        // The overlay is captured by value in the inner callback too, so a message
                        // can still be shown after this handler has returned.
                        sc::save_clicked(calendar, *preferences, [overlay](const std::string& message) {
                          calendar_settings_message_dialog(overlay, message);
                        });
                      });
  // Has to come last, because the sync uses every id recorded above.
  settings_view_sync(c, views, handles);
  return views;
}

void settings_view_sync(VantrelController& c, SettingsViews& views, const SettingsPageHandles& handles) {
  const AccountSection& account = *handles.account;
  const std::string lines = account_lines(account.details ? account.details() : std::nullopt,
                                          account.session_email ? account.session_email() : std::string());
  // The comparison spares a redraw and a new layout when nothing changed, which is the usual case
  // between two syncs.
  if (lines != views.account_text_shown) {
    views.account_text_shown = lines;
    if (auto* t = vc::controller_widget_as<VantrelText>(c, views.account_text)) {
      t->text = wellbeing::multiline_text(lines);
      vc::controller_invalidate(c, views.account_text);
      // Lines beyond the reserved ones (phone, date of birth) are measured
      // again rather than drawn past the text's old height.
      vc::controller_mark_dirty(c, views.columns[0]);
    }
  }

  auto calendar = handles.calendar;
  // A copy of the state, used for visibility and notice without holding the lock while widgets
  // change.
  auto state = calendar.snapshot();
  const bool loaded = state.loaded.has_value();
  vc::controller_set_visible(c, views.rows, loaded);
  vc::controller_set_visible(c, views.placeholder, !loaded);
  // A notice is what brings up the refresh button; during a first load without one, only the
  // loading text shows.
  vc::controller_set_visible(c, views.refresh, state.notice.has_value());
  // After a failed load the placeholder says why, rather than "Loading…".
  set_text(c, views.placeholder_text, state.notice.value_or(languages::ui_text(texts::common::loading)));

  const bool can = sc::can_save(calendar);
  {
    std::lock_guard lock(*calendar.mutex);
    auto& s = *calendar.state;
    // The success mark lasts only while the inputs equal the loaded values, so the first edit
    // after a save removes it. Other feedback is left alone. Testing `loaded` first guards the
    // dereference.
    if (s.feedback == sc::SaveFeedback::Success && (!s.loaded || calendar.input_values() != *s.loaded)) {
      s.feedback = sc::SaveFeedback::None;
    }
    // `now`, `inputs` and `seen_revisions` share one order: zone, sharing, group. If the revisions
    // go from {2, 1, 1} to {3, 1, 1}, only the zone input is redrawn.
    const std::array<std::uint64_t, 3> now{*calendar.inputs.zone.revision, *calendar.inputs.sharing.revision,
                                           *calendar.inputs.group.revision};
    const std::array<WidgetId, 3> inputs{views.zone, views.sharing, views.group};
    for (std::size_t i = 0; i < 3; ++i) {
      if (now[i] != s.seen_revisions[i]) vc::controller_invalidate(c, inputs[i]);
    }
    // Updated after the loop; doing it earlier would make every comparison equal and no input
    // would be redrawn.
    s.seen_revisions = now;
    s.changed = false;
    // The snapshot was taken before the success mark could be cleared, so the button below needs
    // the current value.
    state.feedback = s.feedback;
  }
  if (auto* save = vc::controller_widget_as<VantrelButton>(c, views.save)) {
    bool changed = save->enabled != can;
    save->enabled = can;
    // `|=` always evaluates its right side, so the feedback is set even when the enabled state has
    // already changed; `||` would skip the call.
    changed |= qim::vantrel_widgets::vantrel_button::button_set_feedback(*save,
                                                                            static_cast<std::uint8_t>(state.feedback));
    if (changed) vc::controller_invalidate(c, views.save);
  }
}

}  // namespace qim_app_shared::pages::settings
