// The timer writes as the service receives them: the operation each record
// names and the members it sends.

#include <gtest/gtest.h>

#include "core/wellbeing/timer_writes.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Payloads are compared as exact text, so the expected strings need their members in alphabetical
// order with no spaces. The start case shows the mapping: version 3 and revision "r3" become the
// expected habit members, and 90000 becomes target_ms.
TEST(TimerWrites, EachRecordSendsItsOperationWithItsOwnMembers) {
  struct Case {
    const char* name;
    qim::Result<WellbeingRequest> request;
    const char* api;
    const char* payload;
  };
  const Case cases[] = {
      {"start", timer_write_request(TimerStart{"t-1", "h-1", 3, "r3", "countdown", 90000}, "g"),
       "HAPI_StartWellbeingTimer",
       R"({"expected_habit_revision":"r3","expected_habit_version":3,"habit_uuid":"h-1","mode":"countdown",)"
       R"("target_ms":90000,"timer_uuid":"t-1"})"},
      {"pause", timer_write_request(TimerChange{"t-1", 4, "r4", "pause"}, "g"), "HAPI_UpdateWellbeingTimer",
       R"({"action":"pause","expected_revision":"r4","expected_version":4,"timer_uuid":"t-1"})"},
      // A finish names no action.
      {"finish", timer_write_request(TimerFinish{"t-1", 5, "r5"}, "g"), "HAPI_FinishWellbeingTimer",
       R"({"expected_revision":"r5","expected_version":5,"timer_uuid":"t-1"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops here if no request was built, because the checks below dereference the result.
    ASSERT_TRUE(c.request);
    EXPECT_EQ(c.request->api, c.api);
    EXPECT_EQ(c.request->payload_json, c.payload);
    EXPECT_EQ(c.request->generation, "g");
    // The operation id is not among the inputs, so the test can only require that it is present,
    // while the generation must come back exactly as given.
    EXPECT_FALSE(c.request->operation_uuid.empty()) << "a write carries its own operation id";
  }
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
