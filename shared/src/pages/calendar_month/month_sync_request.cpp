#include "pages/calendar_month/month_sync_request.h"

#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"

namespace qim_app_shared::pages::calendar_month {

void month_sync_request(CalendarContext& context) {
  if (context.sync_requested->get()) {
    // A sync already running may have read the service before this change:
    // one more follows it.
    if (!context.sync_requested_at->get() && context.last_sync_start->get()) {
      context.sync_requested_at->set(context.now());
    }
    return;
  }
  context.sync_requested->set(true);
  if (context.sync_failure_count->get() > kMaxRetries - 1) {
    context.sync_failure_count->set(0);
    context.sync_not_before->set(std::nullopt);
  }
  context.sync_requested_at->set(context.now());
}

}  // namespace qim_app_shared::pages::calendar_month
