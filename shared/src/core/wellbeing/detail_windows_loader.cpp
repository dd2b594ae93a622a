#include "core/wellbeing/detail_windows_loader.h"

#include <set>

#include "core/wellbeing/client.h"
#include "core/wellbeing/windows_request.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;

bool is_retryable(const std::string& text) {
  return text == "210138" || text == "210183" || text == "219907" || text == "connection";
}

// The cells of every page of the window, or the text of the first failure.
native::Future<tl::expected<std::map<std::string, Cell>, std::string>> fetch_window(const DetailWindowLoad& load) {
  using Failure = tl::unexpected<std::string>;
  std::map<std::string, Cell> cells;
  std::set<std::string> followed;
  std::string cursor;
  for (int pages = 0;; ++pages) {
    if (pages == kMaxWindowPages) co_return Failure("window page limit");
    load::Windows query{.from_date = load.first_date,
                        .to_date = load.end_date,
                        .habit_uuids = {load.habit_uuid},
                        .cursor = cursor};
    auto request = build_windows_request(load.generation, query);
    if (!request) co_return Failure("request");
    request->write_receipt = load.write_receipt;
    const std::string generation = request->generation;
    GateResult sent = co_await send_wellbeing_request(load.session, std::move(*request));
    if (!sent) co_return Failure("connection");
    if (!sent->success) co_return Failure(sent->code);
    if (!sent->outcome) co_return Failure("missing response");
    const WellbeingResponse& response = *sent->outcome;
    if (response.generation != generation) co_return Failure("generation changed");
    if (response.meta.windows.empty()) co_return Failure("missing window metadata");
    const WindowPageMeta& page = response.meta.windows.front();
    if (response.meta.windows.size() > 1 || page.from_date != load.first_date || page.to_date != load.end_date) {
      co_return Failure("window scope changed");
    }
    for (const Cell& cell : response.cells) {
      if (cell.habit_uuid != load.habit_uuid || cell.date < load.first_date || !(cell.date < load.end_date)) {
        co_return Failure("out-of-scope day");
      }
      if (!cells.emplace(cell.date, cell).second) co_return Failure("duplicate day");
    }
    if (page.complete) {
      if (!page.next_cursor.empty()) co_return Failure("unexpected cursor");
      co_return cells;
    }
    if (page.next_cursor.empty() || !followed.insert(page.next_cursor).second) {
      co_return Failure("invalid window cursor");
    }
    cursor = page.next_cursor;
  }
}

}  // namespace

native::Future<HabitDetailData> load_detail_windows(DetailWindowLoad load,
                                                    std::shared_ptr<const WellbeingClock> clock) {
  // An unreadable cached copy is no copy.
  std::optional<HabitDetailData> cached;
  if (auto read = read_detail_snapshot(load.account, load.generation, load.habit_uuid, load.first_date,
                                       load.end_date)) {
    cached = std::move(*read);
  }
  if (!load.force && cached && cached->epoch == load.epoch && cached->valid_until_ms > clock->utc_now_ms()) {
    co_return std::move(*cached);
  }

  auto fetched = co_await fetch_window(load);
  HabitDetailData out;
  out.epoch = load.epoch;
  out.valid_until_ms = load.valid_until_ms;
  if (fetched) {
    out.cells = std::move(*fetched);
    store_detail_window(load.account, load.generation,
                        detail_window_key(load.habit_uuid, load.first_date, load.end_date), out);
    co_return out;
  }
  out.retryable = is_retryable(fetched.error());
  if (cached) {
    out.cells = std::move(cached->cells);
    out.from_cache = true;
  } else {
    out.cells_error = fetched.error();
  }
  co_return out;
}

native::Future<void> load_detail_windows_task(std::shared_ptr<HabitDetailSlot> slot, std::uint64_t slot_generation,
                                              DetailWindowLoad load, std::shared_ptr<const WellbeingClock> clock) {
  HabitDetailData window = co_await load_detail_windows(std::move(load), std::move(clock));
  slot->finish(slot_generation, std::optional<HabitDetailData>(std::move(window)));
}

}  // namespace qim_app_shared::core::wellbeing
