/*
 * Makes one load into a request, sends it and hands the outcome to the request slot.
 * build_load_request gives Windows loads to their own builder and visits the others with
 * PayloadBuilder, which picks the operation and fills its payload. run_wellbeing_requests_task
 * starts from a failure outcome and replaces it as it gets further, so a failed build and a failed
 * send both reach the slot too.
 */
#include "core/wellbeing/load_requests.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/windows_request.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;

// Visitor with one overload per kind of load, so a new kind does not compile until it is handled
// here. It borrows the clock and is meant to live no longer than the build call.
struct PayloadBuilder {
  const WellbeingClock& clock;
  JsonMap payload;
  const char* api = "";

  void operator()(const load::Affirmations&) { api = "HAPI_GetMyAffirmationAutomation"; }
  void operator()(const load::Reflections& r) {
    api = "HAPI_ListMyThreeGoodThings";
    json_map_insert_str(payload, "from_date", r.from_date);
    json_map_insert_str(payload, "to_date", r.to_date);
    json_map_insert_str(payload, "search", r.search);
    json_map_insert_str(payload, "cursor", r.cursor);
    json_map_insert_i64(payload, "limit", r.limit);
    json_map_insert_bool(payload, "include_previews", r.include_previews);
  }
  void operator()(const load::Bootstrap& b) {
    api = "HAPI_GetMyWellbeingBootstrap";
    json_map_insert_str(payload, "view", wellbeing_view_name(b.view));
    // Just the Today view names a date range, taken as offsets from the clock's local date; other
    // views send their name and the limit.
    if (b.view == WellbeingView::Today) {
      json_map_insert_str(payload, "from_date", local_date(clock, -29));
      json_map_insert_str(payload, "to_date", local_date(clock, 2));
    }
    json_map_insert_i64(payload, "limit", 20);
  }
  void operator()(const load::HabitPage& p) {
    api = "HAPI_ListMyWellbeingHabits";
    json_map_insert_str(payload, "cursor", p.cursor);
    json_map_insert_i64(payload, "limit", 100);
    json_map_insert_str(payload, "status", "active");
  }
  void operator()(const load::Habit& h) {
    api = "HAPI_GetMyWellbeingHabit";
    std::string list;
    kd_sockets::append_json_string_list(list, {h.habit_uuid});
    // The list is already JSON text, so it goes into the map directly; the string inserter is for
    // plain texts.
    payload.emplace("habit_uuids", std::move(list));
  }
  // std::visit needs this overload to compile, though build_load_request returns before a Windows
  // load gets here.
  void operator()(const load::Windows&) {}
  void operator()(const load::Sync& s) {
    api = "HAPI_SyncMyWellbeing";
    json_map_insert_str(payload, "cursor", s.cursor);
    json_map_insert_i64(payload, "limit", 100);
  }
};

}  // namespace

qim::Result<WellbeingRequest> build_load_request(const WellbeingLoad& load, const std::string& generation,
                                                 const WellbeingClock& clock) {
  if (const auto* w = std::get_if<load::Windows>(&load)) return build_windows_request(generation, *w);
  PayloadBuilder builder{clock};
  // The builder is passed as an lvalue, so the operation and payload set during the visit are
  // still in it afterwards.
  std::visit(builder, load);
  return new_wellbeing_request(builder.api, generation, builder.payload);
}

// The parameters are taken by value because the coroutine goes on using them after it is
// suspended, when the caller's own objects may be gone.
native::Future<void> run_wellbeing_requests_task(std::shared_ptr<RequestSlot> slot, std::uint64_t slot_generation,
                                                 WellbeingLoad load, std::string generation, std::string receipt,
                                                 kd_core::SessionSnapshot session,
                                                 std::shared_ptr<const WellbeingClock> clock) {
  // The load is copied, not moved, as the next line still builds the request from it.
  WellbeingLoadOutcome outcome{load, tl::unexpected(LoadFailure{LoadFailureCause::Unbuildable, {}})};
  if (auto request = build_load_request(load, generation, *clock)) {
    request->write_receipt = std::move(receipt);
    GateResult sent = co_await send_wellbeing_request(std::move(session), std::move(*request));
    if (sent) {
      outcome.reply = std::move(*sent);
    } else {
      // Whatever error the gate gives becomes Connection, which is_retryable_load_failure answers
      // with true.
      outcome.reply = tl::unexpected(LoadFailure{LoadFailureCause::Connection, {}});
    }
  }
  slot->finish(slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
