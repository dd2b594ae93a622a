// Calendar-service listing replies: the own and shared calendar lists page
// by page (the envelope's own p3/p4 first, then each nested envelope as the
// next page), each row as the lists normalise it with its text policy, and
// the free/busy rows.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/calendar_management/calendar_row_readers.h"
#include "core/calendar_management/text_policy.h"
#include "core/horlane/rows.h"
#include "core/kdSockets/robj.h"

namespace horlane = qim_app_shared::core::horlane;
namespace cm = qim_app_shared::core::calendar_management;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  horlane::CalendarPager pager;
  bool ok = static_cast<bool>(pager.accept_page(reply->p3, reply->p4));
  for (const auto& page : reply->p6) {
    if (!ok || pager.done()) break;
    ok = static_cast<bool>(pager.accept_page(page.p3, page.p4));
  }
  const auto rows = std::move(pager).finish();
  std::vector<horlane::CalendarRow> own, shared;
  for (const auto& row : rows) {
    own.push_back(horlane::normalize_calendar_row(row));
    shared.push_back(horlane::normalize_shared_calendar_row(row));
    (void)horlane::calendar_row_bool_flag(row);
    (void)horlane::calendar_row_count(row);
    (void)horlane::calendar_row_extra_text(row);
    (void)cm::calendar_row_is_primary(row);
    (void)cm::calendar_owner_label(row);
    (void)cm::calendar_text_policy_json(cm::parse_calendar_text_policy(row));
  }
  (void)horlane::merge_calendar_rows(own, shared);
  (void)horlane::free_busy_calendar_ids(shared);
  (void)horlane::read_free_busy_intervals(reply->p4);
  for (std::size_t i = 0; i <= reply->p3.size(); ++i) (void)horlane::parse_pagination_field(reply->p3, i);
  if (!reply->p3.empty()) (void)cm::text_policy_shortcut(reply->p3.front());
  return 0;
}
