/*
 * Fetches what the sharing dialog shows: single pages of access entries, and the snapshot made of
 * the first contacts page and the first access page. The two requests run one after the other on
 * the calling thread, and the first failure ends the load, so a caller gets both halves or an
 * error.
 */
#include "shell/dialogs/calendar/sharing/access_requests.h"

#include "core/relationships/relationships_client.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace rel = core::relationships;
namespace cm = core::calendar_management;

AccessPage sharing_access_page(cm::CalendarAccessPage page) {
  return AccessPage{std::move(page.entries), page.total, page.offset, page.limit};
}

core::kd_sockets::ServiceResult<AccessPage> sharing_list_access(const hl::HorlaneClient& client,
                                                                const std::string& calendar_id, std::uint64_t offset) {
  auto page = cm::calendar_access_list(client, calendar_id, offset, kSharingPageSize);
  if (!page) return tl::unexpected(page.error());
  return sharing_access_page(std::move(*page));
}

core::kd_sockets::ServiceResult<AccessSnapshot> sharing_load_snapshot(const hl::SessionCredentials& session,
                                                                      const std::string& calendar_id) {
  auto contacts = rel::relationships_list_accepted_contacts(rel::relationships_client(session), 0, kSharingPageSize);
  // Contact errors have another type and are converted; access errors already fit the result.
  if (!contacts) return tl::unexpected(core::kd_sockets::service_error(contacts.error()));
  auto access = sharing_list_access(hl::horlane_client(session), calendar_id, 0);
  if (!access) return tl::unexpected(access.error());
  AccessSnapshot snapshot;
  snapshot.accepted_contacts = std::move(contacts->entries);
  // The total counts contacts beyond this page too: with 50 loaded of 120, the picker knows that
  // more can be paged in.
  snapshot.accepted_contacts_count = contacts->total;
  snapshot.entries = std::move(access->entries);
  snapshot.entries_total = access->total;
  return snapshot;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
