// Which due reminders the last set of an event's reminders made from this
// device outdates: those the services worked out before the set, and, when
// the set left the event nothing that notifies, any until a later change.

#include "core/horlane/reminder_definitions/reminder_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qim_app_shared::core::horlane::reminder_definitions {
namespace {

ReminderDefinition by(std::string delivery) {
  ReminderDefinition d = default_reminder_definition(false, "personal");
  d.delivery = std::move(delivery);
  return d;
}

TEST(ReminderSets, ADueReminderIsOutdatedWhenTheServicesWorkedItOutBeforeTheLastSet) {
  const struct {
    const char* name;
    std::string version;
    std::vector<ReminderDefinition> left;
    std::int64_t revision;
    bool outdated;
  } cases[] = {
      {"before the set", "7", {by("notification")}, 6, true},
      {"at the version the set was sent with", "7", {by("notification")}, 7, true},
      {"made by the set", "7", {by("notification")}, 8, false},
      {"all removed: the set's own revision", "7", {}, 8, true},
      {"all removed: a change after the set", "7", {}, 9, false},
      {"only e-mail left", "7", {by("email")}, 8, true},
      {"a version that is no number counts as 0", "v7", {by("notification")}, 1, false},
      {"a signed version", "+7", {by("notification")}, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(due_predates_set(reminder_set_of(c.version, c.left), c.revision), c.outdated);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::reminder_definitions
