// The month page's per-frame controller on frames with nothing to do, which
// is nearly every frame; it must return without allocating or loading.
//   idle:            signed in, no reload and no sync asked for;
//   covered_reload:  a reload asked for while the store holds a fresh copy of
//                    the whole window (the coverage test clears it).

#include <benchmark/benchmark.h>

#include "core/horlane/row_columns/row_columns.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_window.h"

namespace {

namespace month = qim_app_shared::pages::calendar_month;
namespace db = qim_app_shared::core::calendar_store;
namespace kc = qim_app_shared::core::kd_core;

void sign_in() {
  auto guard = kc::client_state_lock();
  auto& s = guard.session();
  s.primary_login_identifier = "u1@example.org";
  s.email = "u1@example.org";
  s.session_token = "tok";
  s.user_uuid = "u1";
  s.account_state = "active";
  s.session_stage = kc::SessionStage::ServicesReady;
}

std::shared_ptr<month::CalendarContext> loaded_page(int calendars) {
  sign_in();
  auto context = month::CalendarContext::create();
  qim_app_shared::core::horlane::CalendarLists lists;
  lists.account = "u1";
  std::vector<db::LoadedWindowInfo> windows;
  const auto range = month::month_window_range(context->anchor_date->get(), 2);
  for (int i = 0; i < calendars; ++i) {
    qim_app_shared::core::horlane::Calendar calendar;
    calendar.id = "cal-" + std::to_string(i);
    calendar.role = "owner";
    lists.own.push_back(calendar);
    const std::string& id = calendar.id;
    windows.push_back({id, "tok-" + id, "current", context->now(), range.first, range.end});
  }
  context->store.record_loaded_windows(std::move(windows));
  month::CalendarListCache cache;
  cache.lists = std::move(lists);
  context->calendar_lists->set(std::move(cache));
  return context;
}

void BM_MonthPageSyncWindowIdle(benchmark::State& state) {
  auto context = loaded_page(static_cast<int>(state.range(0)));
  for (auto _ : state) month::month_page_sync_window(*context);
}
BENCHMARK(BM_MonthPageSyncWindowIdle)->Name("month_page_sync_window/idle")->Arg(8)->Arg(64);

void BM_MonthPageSyncWindowCoveredReload(benchmark::State& state) {
  auto context = loaded_page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    context->reload_requested->set(true);
    context->reload_stamp->set(std::nullopt);
    month::month_page_sync_window(*context);
  }
}
BENCHMARK(BM_MonthPageSyncWindowCoveredReload)->Name("month_page_sync_window/covered_reload")->Arg(8)->Arg(64);

}  // namespace
