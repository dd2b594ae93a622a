/*
 * Works in two phases: it first checks the query, the paging and the records in turn, gathering
 * the markers in a local vector, and only then writes to the journal. Since nothing after the
 * first write can refuse, a refused page changes nothing. The date list is rebuilt from the marker
 * map, so the two agree.
 */
#include "core/wellbeing/reflection_reconciliation.h"

#include <vector>

#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/text_rules.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {

std::optional<std::string> reconcile_reflections(ReflectionJournalState& journal, const std::string& account,
                                                 const load::Reflections& sent, const WellbeingResponse& response) {
  const std::string refused = kUnusableReplyCode;
  const auto& q = journal.query;
  // The user may have changed the filter while the request was under way; such a late page must
  // not mix into the new query's markers.
  if (sent.include_previews != q.include_previews || sent.from_date != q.from_date || sent.to_date != q.to_date ||
      sent.search != q.search || sent.limit != q.limit || !q.cursor.empty()) {
    return refused;
  }
  auto section = response.meta.sections.find("reflections");
  if (section == response.meta.sections.end()) return refused;
  const SectionMeta& s = section->second;
  // Paging is stated twice and must agree: complete has to be the opposite of has_more, so true
  // with true is refused, as is false with false.
  if (s.complete == response.has_more || s.next_cursor != response.next_cursor) return refused;
  if (response.has_more && response.next_cursor.empty()) return refused;

  std::vector<ReflectionMarker> markers;
  for (const auto& r : response.records) {
    if (r.kind != "reflection_marker" || r.deleted) return refused;
    if (r.uuid != derive_entry_uuid(account, "reflection", "", r.date)) return refused;
    kd_sockets::JsonReader reader(r.body);
    auto marker = read_reflection_marker(reader);
    if (!marker || !reader.expect_end()) return refused;
    // The window is half open: a marker dated from_date fits, one dated to_date is refused.
    if (marker->date != r.date || marker->date < q.from_date || !(marker->date < q.to_date) ||
        !is_canonical_date(marker->date)) {
      return refused;
    }
    if (marker->version <= 0 || marker->revision.empty()) return refused;
    markers.push_back(std::move(*marker));
  }
  if (sent.cursor.empty()) journal.reflections.clear();
  for (auto& m : markers) {
    // The key is a copy, because the marker moves into the map together with its own date.
    std::string date = m.date;
    journal.reflections.insert_or_assign(std::move(date), std::move(m));
  }
  journal.dates.clear();
  for (const auto& [date, marker] : journal.reflections) journal.dates.push_back(date);
  journal.loaded = true;
  journal.complete = s.complete;
  journal.next_cursor = s.next_cursor;
  journal.has_more = response.records.empty() ? response.has_more : false;
  return std::nullopt;
}

}  // namespace qim_app_shared::core::wellbeing
