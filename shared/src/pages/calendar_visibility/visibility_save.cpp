/*
 * Carries a drawer toggle through the stored document to the selection and then to the calendar
 * store, each reached only when the step before succeeded. In the other direction, a restored
 * selection is applied to a store as a whole.
 */
#include "pages/calendar_visibility/visibility_save.h"

#include <mutex>

#include "base/log.h"
#include "base/unicode_space.h"
#include "core/user_metadata/user_metadata.h"

namespace qim_app_shared::pages::calendar_visibility {

namespace db = qim_app_shared::core::calendar_store;
namespace um = core::user_metadata;

qim::Result<void> save_calendar_visible(VisibilitySelection& selection, core::kd_sockets::SecureStorage& storage,
                                        const std::string& account, const std::string& calendar_id, bool shown) {
  // Restoring comes first so that a toggle is added to this account's own choices, and an
  // unreadable choice returns here with the document unwritten.
  if (auto restored = restore_visibility(selection, storage, account); !restored) return restored;
  if (qim::trim_unicode_space(calendar_id).empty()) return qim::fail("Calendar ID is missing");
  {
    // The lock spans load, change and store; otherwise two writers holding the same loaded
    // document could overwrite each other's change.
    std::lock_guard lock(um::user_metadata_lock());
    auto document = um::load_user_metadata(storage, account);
    if (!document) return tl::unexpected(document.error());
    // Indexing adds a missing member as null, so the check below covers a first choice as well as
    // a malformed member.
    auto& member = (*document)["calendar_visibility"];
    if (!member.is_object()) member = nlohmann::json::object();
    member[calendar_id] = shown;
    if (auto stored = um::store_user_metadata(storage, account, *document); !stored) return stored;
  }
  selection.visible[calendar_id] = shown;
  return {};
}

void set_calendar_visible(VisibilitySelection& selection, db::CalendarHandle& store, const std::string& calendar_id,
                          bool shown) {
  const auto account = um::current_user_uuid();
  auto services = core::kd_sockets::runtime_services();
  if (!account || !services || !services->storage) return;
  if (auto saved = save_calendar_visible(selection, *services->storage, *account, calendar_id, shown); !saved) {
    qim::log::warn("qim_app_shared::shell::calendar_drawer", "Could not save calendar selection: " + saved.error().message);
    return;
  }
  store.set_calendar_visible(calendar_id, shown ? db::CalendarVisibility::Visible : db::CalendarVisibility::Hidden);
  core::kd_sockets::wake_ui();
}

bool apply_visibility(const VisibilitySelection& selection, db::CalendarHandle& store) {
  bool changed = false;
  for (const auto& [id, shown] : selection.visible) {
    // `|=` makes the call for each entry, whereas `changed || ...` would skip the calendars after
    // the first change.
    changed |= store.set_calendar_visible(id, shown ? db::CalendarVisibility::Visible : db::CalendarVisibility::Hidden);
  }
  return changed;
}

}  // namespace qim_app_shared::pages::calendar_visibility
