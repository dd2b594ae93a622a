/*
 * Reads a journal record's event ids, split pair and title straight out of its positional request
 * fields and stored reply, choosing positions by operation name. The functions share no state and
 * change nothing, so a record without a reply simply yields fewer ids or none.
 */
#include "core/horlane/journaled_change.h"

#include <algorithm>
#include <cstdint>

#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane {

std::vector<std::string> journaled_change_event_ids(const HorlaneMutationRecord& record) {
  std::vector<std::string> ids;
  if (record.api == "HAPI_PatchEvent" || record.api == "HAPI_DeleteEvent" || record.api == "HAPI_SetEventReminders") {
    ids.push_back(text_at(record.fields, 0));
  } else if (record.api == "HAPI_CreateEvent") {
    if (record.response) ids.push_back(text_at(record.response->p3, 0));
  } else {
    // Every operation not named above lands here and is taken to carry its series id in field 1. A
    // split of "A" answered with "B" in the first cell of p4 gives "A", "B".
    ids.push_back(text_at(record.fields, 1));
    if (record.api == "HAPI_SplitRecurringSeries" && record.response && !record.response->p4.empty()) {
      ids.push_back(text_at(record.response->p4[0], 0));
    }
  }
  std::erase_if(ids, [](const std::string& id) { return id.empty(); });
  return ids;
}

bool journaled_change_deletes_event(const HorlaneMutationRecord& record) { return record.api == "HAPI_DeleteEvent"; }

std::optional<std::pair<std::string, std::string>> journaled_split(const HorlaneMutationRecord& record) {
  if (record.api != "HAPI_SplitRecurringSeries" || !record.response) return std::nullopt;
  const auto& reply = *record.response;
  // The order matters: each emptiness test guards the index used by the next one.
  if (reply.p3.empty() || reply.p3[0].empty() || reply.p4.empty() || reply.p4[0].empty() || reply.p4[0][0].empty()) {
    return std::nullopt;
  }
  return std::pair{reply.p3[0], reply.p4[0][0]};
}

std::optional<std::string> journaled_change_title(const HorlaneMutationRecord& record) {
  // No vector is longer than SIZE_MAX, so an operation without a title fails the bounds test below
  // and yields none.
  std::size_t at = SIZE_MAX;
  if (record.api == "HAPI_PatchEvent") at = 2;
  if (record.api == "HAPI_CreateEvent") at = 1;
  if (record.api == "HAPI_SplitRecurringSeries" || record.api == "HAPI_CreateRecurrenceException") at = 5;
  if (at < record.fields.size() && !record.fields[at].empty()) return record.fields[at];
  return std::nullopt;
}

}  // namespace qim_app_shared::core::horlane
