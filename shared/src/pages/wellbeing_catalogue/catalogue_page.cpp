/*
 * Decides whether one reply may be shown as a catalogue page. The reply's frame is checked first,
 * then each habit record, and one bad habit refuses the whole page; only then are the policies
 * read to find the habits answered by duration.
 */
#include "pages/wellbeing_catalogue/catalogue_page.h"

#include "core/wellbeing/policy.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::pages::wellbeing_catalogue {

using core::wellbeing::kUnusableReplyCode;

namespace cw = core::wellbeing;

tl::expected<CataloguePage, std::string> check_catalogue_page(const cw::WellbeingResponse& response,
                                                              const std::string& generation,
                                                              const std::set<std::string>& seen_cursors) {
  const tl::unexpected<std::string> unusable(kUnusableReplyCode);
  auto section = response.meta.sections.find("habits");
  if (section == response.meta.sections.end() || response.generation != generation) return unusable;
  // The two flags are opposites, so equal values contradict each other: a section marked complete
  // can't go with a reply that has more.
  if (section->second.complete == response.has_more || section->second.next_cursor != response.next_cursor) {
    return unusable;
  }
  if (response.has_more && (response.next_cursor.empty() || seen_cursors.contains(response.next_cursor))) {
    return unusable;
  }
  CataloguePage page;
  std::set<std::string> listed;
  for (const auto& record : response.records) {
    if (record.kind != "habit") continue;
    auto habit = cw::decode_habit(record);
    if (!habit || habit->uuid != record.uuid || habit->deleted || record.deleted || habit->version != record.version ||
        habit->version < 1 || !record.parent_uuid.empty() || record.revision.empty() ||
        !listed.insert(habit->uuid).second) {
      return unusable;
    }
    page.habits.push_back(std::move(*habit));
  }
  if (page.habits.size() > kCataloguePageSize) return unusable;
  // A second pass, because a policy may come before its habit in the reply. A policy that does not
  // decode is passed over and leaves the page valid.
  for (const auto& record : response.records) {
    if (record.kind != "policy" || record.deleted) continue;
    auto policy = cw::decode_habit_policy(record);
    if (policy && policy->answer.kind == "duration" && listed.contains(policy->habit_uuid)) {
      page.timer_habits.insert(policy->habit_uuid);
    }
  }
  page.cursor = response.next_cursor;
  page.more = response.has_more;
  return page;
}

}  // namespace qim_app_shared::pages::wellbeing_catalogue
