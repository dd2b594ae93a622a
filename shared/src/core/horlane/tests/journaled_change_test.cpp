/*
 * Checks what can be read off a stored change without any client or storage: the ids of the events
 * it touches, its title and the two halves of a split series. Each test fills a bare record by
 * hand and varies the operation name, the request fields and the reply, which pins the position
 * every tested operation is read from.
 */
#include "core/horlane/journaled_change.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

TEST(JournaledChange, EachOperationNamesItsEvents) {
  HorlaneMutationRecord record;
  core::kd_sockets::RObj reply;
  reply.p3 = {"created-id"};
  reply.p4 = {{"successor"}};
  struct Case {
    const char* api;
    bool answered;
    std::vector<std::string> ids;
  };
  // An id the service makes up comes from the reply, so an unanswered creation has none to give.
  // The split takes "f1" from request field 1 and "successor" from the first cell of the reply's
  // first row.
  for (const Case& c : {Case{"HAPI_PatchEvent", true, {"f0"}}, Case{"HAPI_CreateEvent", true, {"created-id"}},
                        Case{"HAPI_CreateEvent", false, {}}, Case{"HAPI_SplitRecurringSeries", true, {"f1", "successor"}},
                        Case{"HAPI_DeleteRecurrenceException", false, {"f1"}},
                        Case{"HAPI_SetEventReminders", true, {"f0"}}}) {
    record.api = c.api;
    record.fields = {"f0", "f1"};
    record.response = c.answered ? std::optional(reply) : std::nullopt;
    EXPECT_EQ(journaled_change_event_ids(record), c.ids) << c.api;
  }
}

TEST(JournaledChange, TitleIsReadWhereEachWriteCarriesIt) {
  HorlaneMutationRecord record;
  // Each field holds its own index, so an expected "f5" says position 5.
  record.fields = {"f0", "f1", "f2", "f3", "f4", "f5", "f6"};
  struct Case {
    const char* api;
    std::optional<std::string> title;
  };
  for (const Case& c : {Case{"HAPI_CreateEvent", "f1"}, Case{"HAPI_PatchEvent", "f2"},
                        Case{"HAPI_SplitRecurringSeries", "f5"}, Case{"HAPI_CreateRecurrenceException", "f5"},
                        Case{"HAPI_DeleteEvent", std::nullopt}}) {
    record.api = c.api;
    EXPECT_EQ(journaled_change_title(record), c.title) << c.api;
  }
  record.api = "HAPI_PatchEvent";
  record.fields = {"id", "cal", ""};
  EXPECT_EQ(journaled_change_title(record), std::nullopt) << "an untitled write";
  // The title of a patch sits at position 2; a request of one field must give no title instead of
  // a read past its end.
  record.fields = {"id"};
  EXPECT_EQ(journaled_change_title(record), std::nullopt) << "a short request";
}

TEST(JournaledChange, OnlyAnAnsweredSplitNamesItsTwoParts) {
  HorlaneMutationRecord record;
  record.api = "HAPI_SplitRecurringSeries";
  EXPECT_EQ(journaled_split(record), std::nullopt) << "not answered";
  core::kd_sockets::RObj reply;
  reply.p3 = {"earlier"};
  record.response = reply;
  EXPECT_EQ(journaled_split(record), std::nullopt) << "no successor";
  record.response->p4 = {{"later"}};
  EXPECT_EQ(journaled_split(record), (std::pair<std::string, std::string>{"earlier", "later"}));
  record.api = "HAPI_DeleteRecurringFollowing";
  EXPECT_EQ(journaled_split(record), std::nullopt);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
