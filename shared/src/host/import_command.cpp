/*
 * Connects the two ways into the import dialog, the drawer's button and a calendar file, to one
 * set of dialog inputs. Both go through import_inputs, so lists and reloads coming out of an
 * import reach the month the same way whichever opened it. The file name and argument checks at
 * the end decide from text alone and do not look at the disk.
 */
#include "host/import_command.h"

#include "base/ascii_case.h"
#include "host/calendar_list_store.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/import_dialog/import_dialog_open.h"

namespace qim_app_shared::host {

void refresh_calendar_list_state(pages::calendar_month::CalendarContext& month, const core::horlane::CalendarLists& lists) {
  auto cache = month.calendar_lists->get();
  // Works on a copy and sets it back whole, so the other fields of the cache keep their values.
  cache.lists = lists;
  cache.load_started_at.reset();
  cache.load_account.clear();
  month.calendar_lists->set(std::move(cache));
  store_listed_calendars(month, lists);
}

namespace {

// The callbacks hold `month` as a raw pointer, so the month context has to outlive every dialog
// opened with these inputs.
pages::import_dialog::ImportDialogInputs import_inputs(pages::calendar_month::CalendarContext* month,
                                                       std::shared_ptr<external_calendars::ExternalStoreSlot> stores,
                                                       const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  pages::import_dialog::ImportDialogInputs inputs;
  inputs.overlay = overlay;
  // The store is opened when the dialog calls this, not while the inputs are put together.
  inputs.open_store = [stores = std::move(stores)] { return external_calendars::ExternalCalendarStore::open(*stores); };
  inputs.effects.apply_lists = [month](const core::horlane::CalendarLists& lists) {
    refresh_calendar_list_state(*month, lists);
  };
  inputs.effects.reload_store = [month](const std::string& calendar_id) {
    pages::calendar_month::calendar_view_reload_calendar(*month, calendar_id);
  };
  return inputs;
}

}  // namespace

void bind_import_calendars(shell::drawers::CalendarDrawerActions& actions, pages::calendar_month::CalendarContext* month,
                           std::shared_ptr<external_calendars::ExternalStoreSlot> stores,
                           const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  actions.import_calendars = [month, stores = std::move(stores), overlay] {
    // `stores` is copied rather than moved, so the button still has it at the next press.
    pages::import_dialog::open_import_dialog(import_inputs(month, stores, overlay));
  };
}

pages::import_dialog::ImportDialogHandle open_calendar_file_import(
    pages::calendar_month::CalendarContext* month, std::shared_ptr<external_calendars::ExternalStoreSlot> stores,
    const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::filesystem::path path) {
  auto inputs = import_inputs(month, std::move(stores), overlay);
  inputs.calendar_file = std::move(path);
  return pages::import_dialog::open_import_dialog(inputs);
}

bool is_calendar_file_name(const std::filesystem::path& path) {
  // Only the last extension counts: "Team.ICS" is taken and "a.ics.zip" is not. A file named just
  // ".ics" has no extension for std::filesystem, so it is refused.
  return qim::ascii_lower(path.extension().string()) == ".ics";
}

std::optional<std::filesystem::path> calendar_file_argument(const std::vector<std::string>& arguments) {
  bool options = true;
  for (const auto& argument : arguments) {
    if (argument.empty()) continue;
    // Only the first "--" is the marker; with `options` cleared, a second one is returned as a
    // file name. For example, "-v", "--", "-v" skips the first, drops the marker and returns the
    // last.
    if (options && argument == "--") {
      options = false;
      continue;
    }
    // The program has no options of its own: a "-…" argument named as a
    // calendar file is named is that file ("-x.ics" opens, or is told
    // missing), not passed over without a word.
    if (options && argument.front() == '-' && !is_calendar_file_name(argument)) continue;
    return std::filesystem::path(argument);
  }
  return std::nullopt;
}

}  // namespace qim_app_shared::host
