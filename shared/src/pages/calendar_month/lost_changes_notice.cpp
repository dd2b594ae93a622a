/*
 * Builds the text about lost calendar changes as up to three lines joined by newlines: how many
 * were lost, whether some could not be counted, and the titles that can still be found. With
 * neither counted nor uncounted losses it returns an empty string before the store is asked for
 * any title.
 */
#include "pages/calendar_month/lost_changes_notice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "languages/placeholders.h"
#include "languages/translate_count.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace {

// The count goes in twice: once to choose the wording that fits the number, once as the digits
// shown.
std::string counted(languages::TextId text, std::size_t count) {
  return languages::fill_named_placeholder(
      std::string(languages::translate_count(languages::frame_language(), text, std::int64_t(count))), "{count}",
      std::to_string(count));
}

}  // namespace

std::string lost_changes_notice(const core::horlane::LostChanges& lost,
                                const core::calendar_store::CalendarHandle& store) {
  std::vector<std::string> lines;
  if (!lost.changes.empty()) lines.push_back(counted(texts::program::lost_calendar_changes_counted, lost.changes.size()));
  if (lost.uncounted) lines.push_back(languages::ui_text(texts::program::lost_calendar_changes_uncounted));
  if (lines.empty()) return {};

  // A damaged change tells nothing of itself; what the journal kept beside
  // it may name its event, and the calendar the event's present title.
  std::vector<std::string> titles;
  for (const auto& change : lost.changes) {
    std::string title = change.title;
    if (title.empty() && !change.event_id.empty()) {
      if (auto event = store.event(change.event_id)) title = event->title;
    }
    // Changes that share a title name it once, in first-seen order. Three lost changes titled
    // Lunch, Lunch and Gym therefore count 3 in the first line but 2 in the titles line.
    if (!title.empty() && std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
  }
  if (!titles.empty()) {
    std::string joined;
    for (const auto& title : titles) joined += (joined.empty() ? "" : ", ") + title;
    lines.push_back(languages::fill_placeholders(counted(texts::program::lost_changes_events, titles.size()), {joined}));
  }
  std::string out;
  for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace qim_app_shared::pages::calendar_month
