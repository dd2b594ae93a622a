/*
 * Turns an edited draft into the outbox request that deletes or saves it. A delete needs just a
 * live stored version; a save passes the zone, date and text checks first, and any failed check
 * gives the same error without a reason. Both carry the version and revision the draft was loaded
 * at.
 */
#include "pages/wellbeing/reflection_dialog/reflection_requests.h"

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/reflection_writes.h"
#include "core/wellbeing/text_rules.h"
#include "core/wellbeing/zone.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;

constexpr std::size_t kItemChars = 4000;

tl::unexpected<qim::Error> refused() { return qim::fail("This reflection cannot be saved."); }

bool item_text_ok(std::string_view s) {
  return qim::utf8::is_valid(s) && qim::utf8::char_count(s) <= kItemChars && s.find('\0') == std::string_view::npos;
}

}  // namespace

qim::Result<cw::WellbeingRequest> build_reflection_request(const ReflectionDraft& draft,
                                                            const std::string& generation) {
  const Reflection& r = draft.reflection;
  if (draft.remove) {
    if (!draft.exists || draft.base_version <= 0) return refused();
    return cw::reflection_write_request(cw::DeleteReflection{r.date, draft.base_version, draft.revision}, generation);
  }
  if (!cw::is_canonical_date(r.date) || !cw::find_policy_zone(r.time_zone)) return refused();
  auto server_time = cw::utc_from_ms(draft.server_time_ms);
  if (!server_time) return refused();
  auto server_today = cw::date_in_zone(*server_time, r.time_zone);
  // Canonical dates sort as text in calendar order. With the service at 2024-03-01 in the draft's
  // zone, a draft for 2024-03-02 is refused and one for 2024-03-01 passes.
  if (!server_today || *server_today < r.date) return refused();
  if (r.items.size() != 3) return refused();
  for (const auto& item : r.items) {
    if (!item_text_ok(item.text) || !item_text_ok(item.why)) return refused();
    // A complete reflection needs a text other than spaces in all three items; the why may stay
    // empty.
    if (r.complete && qim::trim_unicode_space(item.text).empty()) return refused();
  }
  std::vector<ReflectionItem> items = r.items;
  // Drops empty items from the end alone, so positions hold: texts "", "b", "" are sent as two
  // items, the first still empty. An item of spaces is not empty and stays.
  if (!r.complete) {
    while (!items.empty() && items.back().text.empty() && items.back().why.empty()) items.pop_back();
  }
  cw::PutReflection put{.uuid = r.uuid,
                        .date = r.date,
                        .time_zone = r.time_zone,
                        .complete = r.complete,
                        .version = r.version,
                        .expected_version = draft.base_version,
                        .expected_revision = draft.revision};
  for (const auto& item : items) put.items.push_back({item.text, item.why});
  return cw::reflection_write_request(put, generation);
}

}  // namespace qim_app_shared::pages::wellbeing
