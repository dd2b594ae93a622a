#include "shell/dialogs/calendar/sharing/access_requests.h"

#include "core/relationships/relationships_client.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace rel = core::relationships;
namespace app_pages = ::qim_app_shared::pages;

namespace {

std::uint64_t counter(const Texts& p3, std::size_t index, std::uint64_t fallback) {
  if (index >= p3.size()) return fallback;
  return hl::read_unsigned(p3[index]).value_or(fallback);
}

}  // namespace

AccessPage sharing_parse_access_page(const hl::RObj& reply, std::uint64_t offset, std::uint64_t limit) {
  AccessPage page;
  page.entries = app_pages::contacts::contact_entries_from_rows(reply.p4);
  page.total = counter(reply.p3, 1, page.entries.size());
  page.offset = counter(reply.p3, 2, offset);
  page.limit = counter(reply.p3, 3, limit);
  return page;
}

qim::Result<AccessPage> sharing_list_access(const hl::HorlaneClient& client, const std::string& calendar_id,
                                            std::uint64_t offset) {
  Texts p3(11);
  p3[0] = calendar_id;
  p3[2] = "user";
  p3[6] = "direct";
  p3[9] = hl::decimal(offset);
  p3[10] = hl::decimal(kSharingPageSize);
  auto reply = hl::horlane_call(client, "HAPI_ListCalendarAccess", std::move(p3), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return sharing_parse_access_page(*reply, offset, kSharingPageSize);
}

qim::Result<AccessSnapshot> sharing_load_snapshot(const hl::SessionCredentials& session, const std::string& calendar_id) {
  auto contacts = rel::relationships_list_accepted_contacts(rel::relationships_client(session), 0, kSharingPageSize);
  if (!contacts) return tl::unexpected(contacts.error());
  auto access = sharing_list_access(hl::horlane_client(session), calendar_id, 0);
  if (!access) return tl::unexpected(access.error());
  AccessSnapshot snapshot;
  snapshot.accepted_contacts = std::move(contacts->entries);
  snapshot.accepted_contacts_count = contacts->total;
  snapshot.entries = std::move(access->entries);
  snapshot.entries_total = access->total;
  return snapshot;
}

qim::Result<void> sharing_apply_batch(const hl::HorlaneClient& client, const std::string& calendar_id,
                                      const std::string& change_id, const std::vector<AccessMutation>& changes) {
  if (changes.empty()) return qim::fail("at least one calendar access mutation is required");
  hl::Rows rows;
  rows.reserve(changes.size());
  for (const auto& change : changes) rows.push_back(access_mutation_row(change));
  auto reply = hl::horlane_call(client, "HAPI_BatchApplyCalendarAccess", {calendar_id, change_id}, std::move(rows), {});
  if (!reply) return tl::unexpected(reply.error());
  return {};
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
