#pragma once
// The wellbeing page state on a clock the test moves, with helpers that put
// a finished read or outbox run into its slot as the task would.

#include <gtest/gtest.h>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/tests/cache_samples.h"

namespace qim_app_shared::pages::wellbeing_controller::testing {

namespace wb = core::wellbeing;

inline wb::GateReply failed_reply(std::string code) { return wb::GateReply{std::move(code), std::nullopt, false}; }

inline wb::GateReply success_reply(wb::WellbeingResponse body) {
  return wb::GateReply{"000000", std::move(body), true};
}

/// A Sync reply the controller accepts: at `cursor`, nothing more to come.
inline wb::WellbeingResponse sync_body(const std::string& generation, const std::string& cursor) {
  wb::WellbeingResponse body;
  body.generation = generation;
  body.sync_state = "current";
  body.sync_cursor = cursor;
  body.next_cursor = cursor;
  body.meta.sections["sync"] = wb::SectionMeta{true, cursor};
  return body;
}

class ControllerFixture : public ::testing::Test {
 protected:
  void SetUp() override { state().clock = clock; }
  wb::WellbeingControllerState& state() { return handles.state->state; }

  /// A model that holds data and is ready for incremental syncs.
  void hold_data() {
    state().model = wb::testing::sample_model();
    state().cache_usable = true;
    state().cache_loaded = true;
    state().outbox_writable = true;
  }

  /// The read `load` was sent and answered with `reply` (or a task error).
  void answer(const wb::WellbeingLoad& load, tl::expected<wb::GateReply, wb::LoadFailure> reply) {
    state().in_flight_load = load;
    auto generation = handles.request->start("");
    ASSERT_TRUE(generation);
    ASSERT_TRUE(handles.request->finish(*generation, wb::WellbeingLoadOutcome{load, std::move(reply)}));
  }

  /// The outbox run ended with `outcome`.
  void report(wb::OutboxOutcome outcome) {
    auto generation = handles.outbox->start("");
    ASSERT_TRUE(generation);
    ASSERT_TRUE(handles.outbox->finish(*generation, std::move(outcome)));
  }

  /// Seconds from now until `at`.
  std::int64_t seconds_until(const std::optional<wb::Instant>& at) const {
    if (!at) return -1;
    return std::chrono::duration_cast<std::chrono::seconds>(*at - clock->now()).count();
  }

  wb::WellbeingPageHandles handles;
  std::shared_ptr<wb::testing::ManualWellbeingClock> clock = std::make_shared<wb::testing::ManualWellbeingClock>();
};

}  // namespace qim_app_shared::pages::wellbeing_controller::testing
