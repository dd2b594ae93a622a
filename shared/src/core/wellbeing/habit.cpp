/*
 * Holds the habit's JSON keys in one table that serves both the key lookup and the decoding rules,
 * so the two cannot drift apart in spelling. decode_habit opens a record and passes its body to
 * decode_habit_text, which can also be called directly on a reader.
 */
#include "core/wellbeing/habit.h"

#include <array>

#include "core/wellbeing/record_body.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// The position is the member's index, and the rules below pick keys by that number, so reordering
// would bind keys to the wrong fields. "order", for example, is index 10.
constexpr std::array<std::string_view, 17> kKeys = {
    "uuid",  "title",      "question",    "description", "colour",  "colour2",       "colour3",
    "icon",  "categories", "tags",        "order",       "time_of_day", "start_date", "version",
    "created_at_ms", "updated_at_ms", "deleted"};

}  // namespace

std::optional<int> habit_member_of_key(std::string_view key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return static_cast<int>(i);
  }
  return std::nullopt;
}

qim::Result<Habit> decode_habit_text(JsonReader& reader) {
  Habit h;
  // The two optional colours may be absent but not null, while "categories" and "tags" may be null
  // but not absent.
  const MemberRule m[] = {
      {kKeys[0], Absent::Fails, Null::Fails, into(h.uuid)},
      {kKeys[1], Absent::Fails, Null::Fails, into(h.title)},
      {kKeys[2], Absent::Fails, Null::Fails, into(h.question)},
      {kKeys[3], Absent::Fails, Null::Fails, into(h.description)},
      {kKeys[4], Absent::Fails, Null::Fails, into(h.colour)},
      {kKeys[5], Absent::Default, Null::Fails, into(h.colour2)},
      {kKeys[6], Absent::Default, Null::Fails, into(h.colour3)},
      {kKeys[7], Absent::Fails, Null::Fails, into(h.icon)},
      {kKeys[8], Absent::Fails, Null::Default, into(h.categories)},
      {kKeys[9], Absent::Fails, Null::Default, into(h.tags)},
      {kKeys[10], Absent::Fails, Null::Fails, into(h.order)},
      {kKeys[11], Absent::Fails, Null::Fails, into(h.time_of_day)},
      {kKeys[12], Absent::Fails, Null::Fails, into(h.start_date)},
      {kKeys[13], Absent::Fails, Null::Fails, into(h.version)},
      {kKeys[14], Absent::Fails, Null::Fails, into(h.created_at_ms)},
      {kKeys[15], Absent::Fails, Null::Fails, into(h.updated_at_ms)},
      {kKeys[16], Absent::Fails, Null::Fails, into(h.deleted)},
  };
  if (!read_record(reader, m)) return malformed();
  return h;
}

qim::Result<Habit> decode_habit(const Record& record) { return read_live_value(record, decode_habit_text); }

}  // namespace qim_app_shared::core::wellbeing
