/*
 * Tests the validation, list checks and row conversions of reminder definitions, without a
 * service. The helpers build valid definitions or stored rows, which each case then alters in one
 * respect. Expected results are compared as message texts, so the cases also pin which check fails
 * first and the exact sentence reported.
 */
#include "core/horlane/reminder_definitions/reminder_definition.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane::reminder_definitions {
namespace {

// These sentences must match the ones in validate word for word; a change to either side fails the
// tests.
const char* const kTimed =
    "Reminders must be between zero and 28 days before the event. Re-edit reminders after "
    "changing the event type.";
const char* const kSpecial =
    "Special-day reminders need a day and local time. Re-edit reminders after changing the event "
    "type.";
// Unlike the other texts, this one is handed to validate_reminder_list by the test and has to come
// back unchanged.
const char* const kTooMany = "This event can have at most five reminders.";
const char* const kDuplicate = "Two reminders have the same audience, delivery method and time.";

// Starting from the defaults keeps every other field valid, so a failure in a case comes from what
// that case changed.
ReminderDefinition timed(std::int64_t offset) {
  ReminderDefinition d = default_reminder_definition(false, "personal");
  d.offset_ms = offset;
  return d;
}

ReminderDefinition day(std::int32_t offset, std::int32_t minute) {
  ReminderDefinition d = default_reminder_definition(true, "personal");
  d.special_day_offset = offset;
  d.special_day_minute = minute;
  return d;
}

// Turns success into "ok" so that one string column can hold both outcomes.
std::string message(const qim::Result<void>& r) { return r ? std::string("ok") : r.error().message; }

// The timing cases sit on both sides of each limit: kMaxOffsetMs passes and one millisecond more
// fails, day -28 passes and -29 fails, minute 1439 passes and 1440 fails. Two more give a valid
// definition to the wrong event type. Audience is compared exactly, so a capital letter or a
// trailing space is enough to fail.
TEST(ReminderDefinition, ValidatesFieldsAndTimingForTheEventType) {
  ReminderDefinition bad_audience = timed(0);
  bad_audience.audience = "Personal";
  ReminderDefinition spaced_audience = timed(0);
  spaced_audience.audience = "personal ";
  ReminderDefinition bad_delivery = timed(0);
  bad_delivery.delivery = "sms";
  ReminderDefinition bad_importance = timed(0);
  bad_importance.importance = "";
  ReminderDefinition group = timed(0);
  group.audience = "group";
  const struct {
    ReminderDefinition d;
    bool special_day;
    std::string expected;
  } cases[] = {
      {timed(0), false, "ok"},
      {timed(kMaxOffsetMs), false, "ok"},
      {timed(kMaxOffsetMs + 1), false, kTimed},
      {timed(-1), false, kTimed},
      {group, false, "ok"},
      {day(0, 0), true, "ok"},
      {day(-28, 1439), true, "ok"},
      {day(-29, 0), true, kSpecial},
      {day(1, 0), true, kSpecial},
      {day(0, 1440), true, kSpecial},
      {day(0, -1), true, kSpecial},
      {timed(600000), true, kSpecial},
      {day(0, 540), false, kTimed},
      {bad_audience, false, "Choose a reminder audience."},
      {spaced_audience, false, "Choose a reminder audience."},
      {bad_delivery, false, "Choose a reminder delivery method."},
      {bad_importance, false, "Choose a reminder importance."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message(c.d.validate(c.special_day)), c.expected) << c.d.to_service_row()[2];
}

// The order of the checks decides the message. Six definitions with a bad audience report the
// count, because size is checked first. With two equal reminders ahead of a bad audience the
// duplicate is reported, since the second entry is compared before the third is validated; with
// the bad audience in between, the audience is reported instead.
TEST(ReminderDefinition, ListCheckReportsTheEarliestFailure) {
  ReminderDefinition urgent = timed(600000);
  urgent.importance = "urgent";
  ReminderDefinition email = timed(600000);
  email.delivery = "email";
  ReminderDefinition group = timed(600000);
  group.audience = "group";
  ReminderDefinition no_audience = timed(0);
  no_audience.audience = "team";
  const struct {
    std::vector<ReminderDefinition> list;
    std::string expected;
  } cases[] = {
      {{}, "ok"},
      {{timed(600000), email, group, timed(0), timed(60000)}, "ok"},
      {std::vector<ReminderDefinition>(6, no_audience), kTooMany},
      {{timed(600000), urgent}, kDuplicate},
      {{timed(600000), timed(600000), no_audience}, kDuplicate},
      {{timed(600000), no_audience, timed(600000)}, "Choose a reminder audience."},
  };
  for (const auto& c : cases) EXPECT_EQ(message(validate_reminder_list(c.list, false, kTooMany)), c.expected);
}

// A zero offset must be written as "0", while timings that are absent leave empty texts in their
// places.
TEST(ReminderDefinition, ServiceRowsCarryTheFieldsInOrder) {
  EXPECT_EQ(timed(-0).to_service_row(),
            (std::vector<std::string>{"personal", "notification", "0", "", "", "normal"}));
  EXPECT_EQ(day(-3, 1050).to_service_row(),
            (std::vector<std::string>{"personal", "notification", "", "-3", "1050", "normal"}));
}

// Builds a row of exactly twelve texts, the shortest that from_service_row accepts; the last four
// are empty and are not read.
std::vector<std::string> stored(std::string offset, std::string day_offset = "",
                                std::string minute = "") {
  return {"def-1", "ignored", "group", "email", std::move(offset), std::move(day_offset),
          std::move(minute), "urgent", "", "", "", ""};
}

// A leading plus sign is accepted, but a lone sign, an exponent or a leading space is not. The two
// overflow cases differ: 9223372036854775808 exceeds 64 bits, while 2147483648 exceeds only the
// 32-bit day field. Both give the timing message because parsing comes before validate.
TEST(ReminderDefinition, ReadsStoredRowsStrictly) {
  const char* const kTiming = "Horlane returned invalid reminder timing.";
  std::vector<std::string> eleven = stored("5");
  eleven.pop_back();
  const struct {
    std::vector<std::string> row;
    std::string expected;
    std::optional<std::int64_t> offset;
  } cases[] = {
      {stored("+5"), "ok", 5},
      {stored("600000"), "ok", 600000},
      {stored("-"), kTiming, std::nullopt},
      {stored("1e3"), kTiming, std::nullopt},
      {stored(" 5"), kTiming, std::nullopt},
      {stored("9223372036854775808"), kTiming, std::nullopt},
      {stored("5", "2147483648"), kTiming, std::nullopt},
      {stored(""), kSpecial, std::nullopt},
      {stored("", "0", "540"), "ok", std::nullopt},
      {eleven, "Horlane returned an incomplete reminder definition.", std::nullopt},
  };
  for (const auto& c : cases) {
    auto d = ReminderDefinition::from_service_row(c.row);
    EXPECT_EQ(d ? std::string("ok") : d.error().message, c.expected) << c.row[4];
    if (d) {
      EXPECT_EQ(d->offset_ms, c.offset);
      EXPECT_EQ(d->definition_uuid, "def-1");
      EXPECT_EQ(d->audience, "group");
      EXPECT_EQ(d->importance, "urgent");
    }
  }
  // The middle row is bad, so neither the good row before it nor the one after it is returned, and
  // the error is the bad row's own.
  auto decoded = decode_reminder_definitions({stored("0"), stored("-"), stored("60000")});
  ASSERT_FALSE(decoded.has_value());
  EXPECT_EQ(decoded.error().message, kTiming);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::reminder_definitions
