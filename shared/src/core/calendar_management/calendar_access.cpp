/*
 * Lists and changes a calendar's direct user access through blocking service calls. A listing
 * sends eleven texts by position, then turns the reply's p4 rows into grants and its p3 texts into
 * counters. A change turns each mutation into one row and sends them all under the caller's change
 * id. Both hand a failed call back as a service error. Meaning lies in positions on both sides, so
 * moving one index misreads or missends a field without any error.
 */
#include "core/calendar_management/calendar_access.h"

namespace qim_app_shared::core::calendar_management {

namespace hl = horlane;

namespace {

// A missing index and a text that is not an unsigned number both give the fallback, so a limit
// text of "-1" after asking for 50 leaves 50 rather than failing the page.
std::uint64_t counter(const hl::Texts& texts, std::size_t index, std::uint64_t fallback) {
  if (index >= texts.size()) return fallback;
  return hl::read_unsigned(texts[index]).value_or(fallback);
}

}  // namespace

AccessGrant access_grant_from_row(const hl::Texts& row) {
  // Offsets after the person's texts start here: permission is text 14, subject id 16 and source
  // 18. Text 17 is not read.
  constexpr std::size_t kPersonTexts = 14;
  const auto text = [&row](std::size_t i) { return hl::text_at(row, i); };
  return AccessGrant{text(1),
                     text(3),
                     text(10),
                     text(kPersonTexts + 0),
                     text(kPersonTexts + 1),
                     text(kPersonTexts + 2),
                     text(kPersonTexts + 4)};
}

CalendarAccessPage calendar_access_parse_page(const hl::RObj& reply, std::uint64_t offset, std::uint64_t limit) {
  CalendarAccessPage page;
  page.entries.reserve(reply.p4.size());
  for (const auto& row : reply.p4) page.entries.push_back(access_grant_from_row(row));
  // The entries must be filled before this line, because their count stands in for a missing
  // total.
  page.total = counter(reply.p3, 1, page.entries.size());
  page.offset = counter(reply.p3, 2, offset);
  page.limit = counter(reply.p3, 3, limit);
  return page;
}

kd_sockets::ServiceResult<CalendarAccessPage> calendar_access_list(const hl::HorlaneClient& client,
                                                                    const std::string& calendar_id,
                                                                    std::uint64_t offset, std::uint64_t limit) {
  // Sized up front so that positions left unset still go out as empty texts.
  hl::Texts fields(11);
  fields[0] = calendar_id;
  fields[2] = "user";
  fields[6] = "direct";
  fields[9] = hl::decimal(offset);
  fields[10] = hl::decimal(limit);
  auto reply = hl::horlane_call(client, "HAPI_ListCalendarAccess", std::move(fields), {}, {});
  if (!reply) return tl::unexpected(kd_sockets::service_error(reply.error()));
  return calendar_access_parse_page(*reply, offset, limit);
}

hl::Texts access_mutation_row(const AccessMutation& mutation) {
  hl::Texts row{mutation.action == AccessAction::Grant ? "grant" : "revoke", "user", mutation.subject_id, ""};
  // A revocation drops its permission even when one is set, so a row has five texts only for a
  // grant with a non-blank permission and four otherwise.
  if (mutation.action == AccessAction::Grant && !hl::is_blank(mutation.permission)) row.push_back(mutation.permission);
  return row;
}

kd_sockets::ServiceResult<void> calendar_access_apply(const hl::HorlaneClient& client, const std::string& calendar_id,
                                                      const std::string& change_id,
                                                      const std::vector<AccessMutation>& changes) {
  // An empty batch fails here, before any request is sent.
  if (changes.empty()) {
    return kd_sockets::service_failure(kd_sockets::FailureCause::Unknown,
                                       "at least one calendar access mutation is required");
  }
  hl::Rows rows;
  rows.reserve(changes.size());
  for (const auto& change : changes) rows.push_back(access_mutation_row(change));
  auto reply = hl::horlane_call(client, "HAPI_BatchApplyCalendarAccess", {calendar_id, change_id}, std::move(rows), {});
  if (!reply) return tl::unexpected(kd_sockets::service_error(reply.error()));
  return {};
}

}  // namespace qim_app_shared::core::calendar_management
