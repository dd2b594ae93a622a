#pragma once
// After the host commands of a frame: remember the calendar or wellbeing
// page shown, so the next start opens the same kind of page, and report
// each change of the shown page to analytics once.

#include <cstdint>

#include "host/failure_backoff.h"
#include "local_settings/local_settings.h"
#include "ui_common/page_kind.h"

namespace qim_app_shared::host {

class PageRouting {
 public:
  using Clock = FailureBackoff::Clock;

  /// The remembered page known to be stored (from the settings at attach).
  void set_remembered(local_settings::LastViewedPage page) { m_remembered = page; }
  local_settings::LastViewedPage remembered() const { return m_remembered; }

  /// One frame's routing for `page`; `may_remember` while signed in or
  /// restoring a stored session.
  void route(ui_common::PageKind page, bool may_remember, Clock::time_point now);

  /// When a failed remember may be tried again; none when nothing waits.
  std::optional<Clock::time_point> retry_at() const {
    return m_waiting ? m_backoff.next_try() : std::nullopt;
  }

 private:
  void remember(local_settings::LastViewedPage page, Clock::time_point now);

  local_settings::LastViewedPage m_remembered = local_settings::LastViewedPage::calendar_month;
  std::uint8_t m_last_screen = 0xFF;  // no page reported yet
  FailureBackoff m_backoff;
  bool m_waiting = false;  // the shown page is not remembered yet
};

}  // namespace qim_app_shared::host
