/*
 * Carries finished calendar-management work into the views once a frame, and wires the calendar
 * drawer and the settings page to that work. The frame step takes the list result, then the
 * working-zone result, then the settings section's result, and writes what they change into the
 * month context's shared list cache. The drawer's model and actions are closures that run later
 * and read that cache and the session afresh, so they see what the step last stored. They hold
 * `month` and `selection` as plain pointers, which must outlive the drawer contents.
 */
#include "host/features/calendar/calendar_management_cells.h"

#include "languages/ui_text.h"
#include "host/calendar_list_store.h"
#include "host/export_command.h"
#include "host/external_drawer_calendars.h"

#include "core/calendar_management/calendar_list_tasks.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/screen_error.h"
#include "event_onboarding/first_event_progress.h"
#include "pages/calendar_form/calendar_form_text.h"
#include "pages/calendar_form/calendar_row_actions.h"
#include "pages/calendar_form/working_zone_picker.h"
#include "pages/settings_calendar/calendar_settings_page.h"
#include "pages/calendar_visibility/visibility_save.h"
#include "shell/drawers/calendar_drawer_model.h"
#include "shell/dialogs/calendar/sharing/sharing_dialog.h"
#include "texts/text_ids.h"
#include "ui_common/page_root.h"
#include "vantrel_templates/layout_template.h"

namespace qim_app_shared::host {

namespace cm = core::calendar_management;
namespace sc = pages::settings_calendar;
namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
using ui_common::PageKind;

bool calendar_management_step(CalendarManagementCells& cells, pages::calendar_month::CalendarContext& month,
                              const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  const auto session = core::horlane::snapshot_signed_in_session();
  // Signed out there is no account, and the first-calendar part below is skipped.
  const std::optional<std::string> account =
      session ? std::optional<std::string>(cm::calendar_list_account(*session)) : std::nullopt;
  const auto applied = pages::calendar_form::apply_calendar_list_result(cells.calendars, overlay, account);
  bool changed = applied.applied;
  // A calendar created, edited or deleted shows in the views at once, as in
  // the drawer: its events take the new colour on this frame.
  if (applied.applied) {
    if (const auto lists = cells.calendars.lists->get().lists) store_listed_calendars(month, *lists);
  }
  if (applied.first_calendar && account) {
    // A first calendar: the hint for a first event shows from now on, and
    // the working zone is asked for when the account's differs from the
    // machine's.
    event_onboarding::save_first_event_hint_progress(*account, false);
    const auto lists = cells.calendars.lists->get().lists;
    std::optional<std::string> current;
    if (lists && lists->working_zone) current = lists->working_zone->first;
    const auto machine = cm::system_time_zone_query();
    // The picker also opens when either zone is unknown. With "Europe/Rome" on both sides nothing
    // opens; with "Europe/Rome" for the account and "Asia/Tokyo" for the machine, or with no zone
    // for the account, it does.
    if (!current || !machine || *current != *machine) {
      pages::calendar_form::open_working_time_zone_picker(cells.working_zone, overlay, *account, current);
    }
  }

  // Taking the result uses it up, so a failed save is told once and leaves the cached lists as
  // they were.
  if (auto saved = cells.working_zone->take_result()) {
    if (!*saved) {
      pages::calendar_form::show_calendar_message(
          overlay, languages::ui_text(texts::calendar_form::calendar_update_failed), saved->error());
    } else {
      auto cache = month.calendar_lists->get();
      // `cache` is a copy: the change reaches the views only through the `set` below, made when
      // the apply reports that the saved zone altered something.
      if (cm::apply_working_zone_saved(**saved, account, month.store, cache.lists)) {
        month.calendar_lists->set(std::move(cache));
        changed = true;
      }
    }
  }

  sc::ApplyEffects effects;
  // Borrows `month` by reference, so `effects` must not be kept beyond this call.
  effects.working_zone_loaded = [&month](const std::string& user, const std::string& zone) {
    auto cache = month.calendar_lists->get();
    // A zone that arrives for another account than the cached lists belong to is dropped, as is
    // one that arrives before any lists are cached.
    if (!cache.lists || cache.lists->account != user) return;
    // Only the first half of the pair is replaced. {"Europe/Rome", "x"} with "Asia/Tokyo" loaded
    // becomes {"Asia/Tokyo", "x"}; without an earlier pair the second half is empty.
    cache.lists->working_zone = core::horlane::WorkingZonePair{zone, cache.lists->working_zone
                                                                         ? cache.lists->working_zone->second
                                                                         : std::string()};
    month.calendar_lists->set(std::move(cache));
  };
  effects.show_message = [overlay](const std::string& message) {
    pages::settings::calendar_settings_message_dialog(overlay, message);
  };
  // `|=` evaluates its right side whatever `changed` holds. Written as `changed || ...`, a frame
  // that already changed something would leave the settings result unapplied.
  changed |= sc::calendar_settings_apply(cells.settings.calendar, sc::settings_session(), effects);
  return changed;
}

// Meant to be called on other pages too: Settings passes true and true, LinkedDevices false and
// true, and a calendar page false and false, which tells the section that neither page is shown.
void settings_page_entry_step(CalendarManagementCells& cells, PageKind current) {
  sc::calendar_settings_host_step(cells.settings.calendar, current == PageKind::Settings,
                                  current == PageKind::Settings || current == PageKind::LinkedDevices,
                                  sc::settings_session());
}

void fill_calendar_drawer(shell::drawers::DrawerContents& contents, const CalendarManagementCells& cells,
                          pages::calendar_month::CalendarContext* month,
                          pages::calendar_visibility::VisibilitySelection* selection,
                          std::shared_ptr<external_calendars::ExternalStoreSlot> external_stores,
                          const qim::vantrel_overlay::runtime::OverlayHandle& overlay, languages::Language language) {
  namespace dr = shell::drawers;
  // The cache is created with the closure and shared by its copies, so it lasts from one model
  // build to the next. `external_stores` is dereferenced on each build and must not be null.
  contents.calendar_model = [month, language, external_stores, cache = std::make_shared<ExternalDrawerCache>()] {
    dr::CalendarDrawerInputs in;
    in.language = language;
    in.list_task = month->calendar_list_slot->task_status();
    const auto lists = month->calendar_lists->get();
    in.lists = lists.lists;
    if (lists.load_failure) in.list_failure = core::kd_sockets::screen_error_text(*lists.load_failure);
    in.signed_in = core::horlane::snapshot_signed_in_session().has_value();
    // Offline is reported only without a signed-in session; with one, the client state lock isn't
    // taken for it at all.
    in.offline = !in.signed_in && core::kd_core::client_state_lock()->offline;
    in.external = external_drawer_calendars(*external_stores, *cache);
    return dr::build_calendar_drawer_model(in);
  };
  contents.calendar.store = &month->store;
  contents.calendar.overlay = overlay;
  contents.calendar.language = language;
  auto& actions = contents.calendar.actions;
  actions.set_calendar_visible = [month, selection](const std::string& id, bool visible) {
    pages::calendar_visibility::set_calendar_visible(*selection, month->store, id, visible);
  };
  // Calendars kept outside the calendar service are added elsewhere.
  actions.add_calendar = [calendars = cells.calendars, overlay](bool other_calendars) {
    if (!other_calendars) pages::calendar_form::open_calendar_form(calendars, overlay, std::nullopt, true);
  };
  // Sharing and export are handled here because they need the profile or the month's store, which
  // the general menu action isn't given. Every other key goes on to that action, together with the
  // section the row stood in.
  actions.calendar_action = [calendars = cells.calendars, profile = cells.profile, overlay, month, language](
                                 const std::string& key, const core::horlane::Calendar& calendar, bool own_section) {
    if (key == "sharing") {
      shell::dialogs::calendar_sharing::sharing_dialog_open(calendar, overlay, calendars.lists, profile);
      return;
    }
    if (key == "export_ics") {
      open_calendar_ics_export(overlay, month->store, language, calendar);
      return;
    }
    pages::calendar_form::calendar_menu_action({calendar, calendars, overlay, own_section}, key);
  };
}

void add_settings_page_mount(sp::PageViewsInputs& inputs, const CalendarManagementCells& cells) {
  const auto overlay = inputs.overlay.value_or(qim::vantrel_overlay::runtime::OverlayHandle{});
  inputs.mounts[std::uint8_t(PageKind::Settings)] = [settings = cells.settings, overlay](vc::VantrelController& c,
                                                                                          const sp::Rect& area) {
    sp::MountedPage page{.parts = uc::empty_page_root(c, area)};
    // Shared because the sync closure needs the views long after this mount call has returned.
    auto views = std::make_shared<pages::settings::SettingsViews>(
        pages::settings::settings_view_build(c, page.parts.content, settings, overlay));
    // A copy, since `page` is a local that is returned; a reference to its parts would dangle in
    // the sync closure.
    const auto root = page.parts;
    page.sync = [views, settings, root](vc::VantrelController& c, const sp::Rect& rect) {
      // The page is arranged for the new rectangle before its views are synced.
      qim::vantrel_templates::template_arrange(root, c, rect);
      pages::settings::settings_view_sync(c, *views, settings);
    };
    return page;
  };
}

}  // namespace qim_app_shared::host
