#pragma once
// An event as it came from the calendar service (or from the store, which
// keeps what the service sent): the typed event every reader above core
// uses, and the row it was read from. Core gives the row back wherever an
// event goes back as a row (the store, a later request, the reminders'
// load), so the columns the typed event does not read, and numbers written
// otherwise than it would write them, come back exactly as they were sent.

#include "core/horlane/event.h"
#include "core/horlane/unified.h"

namespace qim_app_shared::core::horlane {

class SentEvent {
 public:
  /// An event of no columns at all.
  SentEvent() = default;
  /// Decodes `row`, keeping it as it is.
  explicit SentEvent(EventRow row);
  /// The event as this side writes it, for one made here (and in tests).
  static SentEvent from_event(const Event& event);

  const Event& event() const { return m_event; }
  /// The row as sent; read by core only.
  const EventRow& row() const { return m_row; }

  /// After the event's reminders were saved: its version rises by one with
  /// that write and the reminders flag is cleared.
  void mark_reminders_saved();

  bool operator==(const SentEvent& other) const { return m_row == other.m_row; }

 private:
  EventRow m_row;
  Event m_event;
};

}  // namespace qim_app_shared::core::horlane
