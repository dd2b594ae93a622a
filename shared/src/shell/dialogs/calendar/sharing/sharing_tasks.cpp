/*
 * Wraps the sharing service calls as background tasks, each owning its copies of the session,
 * calendar id and arguments, so nothing is borrowed from the dialog. Loading a page and saving
 * deliver different alternatives of one outcome type, because they share a slot. The save task
 * runs its steps in a fixed order: the batch, the refresh of the calendar lists, then the reload
 * of the access list.
 */
#include "shell/dialogs/calendar/sharing/sharing_tasks.h"

#include "languages/ui_text.h"
#include "core/calendar_management/calendar_list_tasks.h"
#include "core/kdSockets/uuid.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace cm = core::calendar_management;
namespace ks = core::kd_sockets;

qim::Result<void> sharing_start_load(const std::shared_ptr<LoadSlot>& slot, hl::SessionCredentials session,
                                     std::string calendar_id) {
  return client_task::launch_task(
      slot, languages::ui_text(texts::sharing::loading_sharing),
      [session = std::move(session),
       id = std::move(calendar_id)]() -> client_task::TaskResult<ks::ServiceResult<AccessSnapshot>> {
        return sharing_load_snapshot(session, id);
      });
}

qim::Result<void> sharing_start_page(const std::shared_ptr<ApplySlot>& slot, hl::SessionCredentials session,
                                     std::string calendar_id, std::uint64_t offset) {
  return client_task::launch_task(
      slot, languages::ui_text(texts::sharing::loading_shared_users),
      [session = std::move(session), id = std::move(calendar_id),
       offset]() -> client_task::TaskResult<ks::ServiceResult<ApplyOutcome>> {
        auto page = sharing_list_access(hl::horlane_client(session), id, offset);
        // The explicit wrapping puts the service's error into the inner result, which
        // `sharing_take_results` words with `service_error_text`; the outer result's error is
        // shown as plain text.
        if (!page) return ks::ServiceResult<ApplyOutcome>(tl::unexpected(std::move(page.error())));
        return ks::ServiceResult<ApplyOutcome>(SharedUsersPage{std::move(page->entries), page->total});
      });
}

qim::Result<void> sharing_start_save(const std::shared_ptr<ApplySlot>& slot, hl::SessionCredentials session,
                                     std::string calendar_id, std::vector<AccessMutation> changes) {
  return client_task::launch_task(slot, languages::ui_text(texts::sharing::saving_calendar_access),
                                  [session = std::move(session), id = std::move(calendar_id),
                                   changes = std::move(changes)]() -> client_task::TaskResult<ks::ServiceResult<ApplyOutcome>> {
                                    return sharing_save_task(session, id, changes);
                                  });
}

ks::ServiceResult<ApplyOutcome> sharing_save_task(const hl::SessionCredentials& session,
                                                  const std::string& calendar_id,
                                                  const std::vector<AccessMutation>& changes) {
  // Every call creates its own id, so saving the same changes again is a new request to the
  // service. A failure here returns before the refresh and reload.
  auto applied = cm::calendar_access_apply(hl::horlane_client(session), calendar_id, core::kd_sockets::uuid_v7(), changes);
  if (!applied) return tl::unexpected(std::move(applied.error()));
  // From here on the batch is applied: a failed refresh or reload must not
  // read as a failed save, or the dialog would keep rows to send again.
  AccessSaved saved;
  saved.message = languages::ui_text(texts::sharing::calendar_access_saved);
  auto lists = cm::refresh_calendar_lists(cm::calendar_list_account(session), session);
  if (lists) {
    saved.lists = std::move(*lists);
  } else {
    saved.follow_up_error = ks::service_error(lists.error());
  }
  // The reload runs even when the list refresh failed, so the dialog can still get a fresh
  // snapshot.
  auto snapshot = sharing_load_snapshot(session, calendar_id);
  if (snapshot) {
    saved.snapshot = std::move(*snapshot);
  } else if (!saved.follow_up_error) {
    // The first failure is kept: if refresh and reload both fail, the error reported is the
    // refresh's, and the absent `lists` and `snapshot` show that both parts are missing.
    saved.follow_up_error = std::move(snapshot.error());
  }
  return ApplyOutcome{std::move(saved)};
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
