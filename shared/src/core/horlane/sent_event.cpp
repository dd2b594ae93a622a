/*
 * The typed event is decoded from the stored row, at construction and again after the row is
 * edited, so the two stay in step.
 */
#include "core/horlane/sent_event.h"

#include <utility>

#include "core/horlane/event_row_edits.h"

namespace qim_app_shared::core::horlane {

SentEvent::SentEvent(EventRow row) : m_row(std::move(row)), m_event(decode_event(m_row)) {}

SentEvent SentEvent::from_event(const Event& event) { return SentEvent(encode_event(event)); }

void SentEvent::mark_reminders_saved() {
  mark_event_reminders_saved(m_row);
  m_event = decode_event(m_row);
}

}  // namespace qim_app_shared::core::horlane
