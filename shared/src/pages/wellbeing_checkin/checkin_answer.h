#pragma once
// The answer the check-in dialog edits: which logged entry (or new one) an
// answer key stands for, the draft built for it, and the helpers the dialog
// shares with its save: the long date of its title, seconds typed for a
// duration, and the JSON of an entry.

#include <cstdint>
#include <optional>
#include <string>

#include "core/wellbeing/entry.h"
#include "core/wellbeing/entry_context.h"
#include "core/wellbeing/request.h"
#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing_checkin {

using core::wellbeing::Entry;
using core::wellbeing::EntryContext;

/// The answer being edited, with the context it was built from.
struct AnswerDraft {
  EntryContext context;
  Entry entry;
  std::string value_text;  // seconds for a duration habit
  bool operator==(const AnswerDraft&) const = default;
};

/// Quantity and duration habits take any number of observations a day.
bool is_multi_answer(const EntryContext& context);

/// The uuid every device gives the day ("day") or period ("period") entry.
std::string day_entry_uuid(const EntryContext& context);
std::string period_entry_uuid(const EntryContext& context);

/// The entry logged under `uuid` in `context`, decoded; none otherwise.
std::optional<Entry> find_logged_entry(const EntryContext& context, const std::string& uuid);

/// The key the dialog opens on: the latest observation, else "new" or
/// "day" while the policy is active, else a logged day or an open period;
/// empty when nothing can be answered.
std::string default_answer_key(const EntryContext& context);

/// The draft for `key` ("new", "day", "period" or an observation's uuid);
/// none when the key names nothing that may be edited.
std::optional<AnswerDraft> build_checkin_entry(EntryContext context, const std::string& key);

/// "%a, %-d %b %Y" in `language`; a text that is no date comes back as is.
std::string format_checkin_date(const std::string& date, languages::Language language);

/// Milliseconds as a whole decimal text of seconds typed with at most three
/// decimals and not negative; none otherwise.
std::optional<std::string> parse_duration_seconds(const std::string& text);
/// Stored milliseconds as seconds ("90500" gives "90.5"); none for a value
/// that is negative or not whole milliseconds.
std::optional<std::string> format_duration_seconds(const std::string& value);

}  // namespace qim_app_shared::pages::wellbeing_checkin
