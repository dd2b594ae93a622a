#pragma once
// Asking the month page for an incremental sync, from a change of its own,
// a pushed change or a recovery that needs the service's account of events.

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// Asks for an incremental sync; after a run of failures that gave up, the
/// failures start afresh. A sync already running gets one more after it.
void month_sync_request(CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
