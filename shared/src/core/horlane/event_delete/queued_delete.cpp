/*
 * Reads an event back before its waiting deletion goes out and reports whether to send it, or why
 * not.
 */
#include "core/horlane/event_delete/queued_delete.h"

#include "core/horlane/edit_context/edit_context.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace {
// The service's answer for an event it does not hold.
constexpr std::uint32_t kEventGone = 404001;
}  // namespace

qim::Result<QueuedDelete> check_queued_delete(const HorlaneClient& client, const HorlaneMutationRecord& record) {
  // Without a seen_version there is nothing to compare, and a record with a response was answered
  // already, so neither costs a read.
  if (record.api != "HAPI_DeleteEvent" || record.seen_version.empty() || record.response) return QueuedDelete::Send;
  auto current = edit_context::load_event_edit_context(client, text_at(record.fields, 0), std::optional<SentEvent>(),
                                                       edit_context::EditScope::All);
  // This comes before the general failure check because a missing event is a verdict, not an
  // error.
  if (!current && current.error().code == kEventGone) return QueuedDelete::Gone;
  if (!current) return tl::unexpected(current.error());
  if (current->event.event().version != record.seen_version) return QueuedDelete::ChangedElsewhere;
  return QueuedDelete::Send;
}

}  // namespace qim_app_shared::core::horlane::event_delete
