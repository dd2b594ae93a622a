/*
 * Drives submit_feedback against a fake calendar service and checks both the outcome it returns
 * and the texts that reached the service. The fixture's intake chooses how the next submission is
 * answered, while service records what was sent. A submission with no answer set beforehand is
 * confirmed, which the first and last tests rely on.
 */
#include <gtest/gtest.h>

#include "core/horlane/feedback/submit_feedback.h"
#include "core/horlane/tests/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_feedback.h"

namespace qim_app_shared::core::horlane::feedback {
namespace {

using tavik::testing::FakeFeedback;
using tavik::testing::FeedbackAnswer;

constexpr auto kEnglish = qim_app_shared::languages::Language::en;

class SubmitFeedback : public testing::ClientFixture {
 protected:
  // Title and description carry outer blanks, including a no-break space. Each call also yields a
  // fresh request uuid, so a test that repeats a submission must keep the returned value.
  FeedbackRequest request() {
    FeedbackRequest r = FeedbackRequest::make();
    r.kind = "feature";
    r.title = "  Dark mode \u00a0";
    r.description = "\tPlease.\n";
    return r;
  }
  FakeFeedback intake{service};
};

TEST_F(SubmitFeedback, SendsTheNineTextsTrimmedWithTheUuidAsStored) {
  FeedbackRequest r = request();
  // Braces and capitals make any rewriting of the uuid visible in the last text sent.
  r.request_uuid = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
  EXPECT_EQ(submit_feedback(client(), r, kEnglish), FeedbackOutcome(Confirmed{}));
  auto sent = service.requests("HAPI_SubmitFeedback");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p1, "u1");
  EXPECT_EQ(sent[0].p2, "tok");
  // The order is positional: the empty eighth text is still sent, keeping the uuid ninth.
  EXPECT_EQ(sent[0].p3, (std::vector<std::string>{"feature", "Dark mode", "Please.", "tavik-client-cal",
                                                   "tavik-client-cal", "2.4.4", "linux", "",
                                                   "{0F8FAD5B-D9CB-469F-A165-70867728950E}"}));
  EXPECT_TRUE(sent[0].p4.empty());
}

TEST_F(SubmitFeedback, OnlyTheConfirmingShapeConfirms) {
  struct Case {
    FeedbackAnswer answer;
    const char* name;
    bool confirmed;
  };
  // Eleven and thirteen entries both fail to confirm, so a check for only a minimum or a maximum
  // length would be caught.
  const Case cases[] = {
      {FeedbackAnswer::Confirm, "confirm", true},
      {FeedbackAnswer::ElevenEntries, "11 entries", false},
      {FeedbackAnswer::ThirteenEntries, "13 entries", false},
      {FeedbackAnswer::OtherCode, "other p2", false},
      {FeedbackAnswer::NotUuid, "entry 0 no uuid", false},
      {FeedbackAnswer::Silence, "no answer", false},
      {FeedbackAnswer::ServerError, "HTTP 500", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    intake.answer_next(c.answer);
    const auto outcome = submit_feedback(client(), request(), kEnglish);
    EXPECT_EQ(outcome, c.confirmed ? FeedbackOutcome(Confirmed{}) : FeedbackOutcome(Unconfirmed{}));
  }
}

TEST_F(SubmitFeedback, ARefusalFailsWithTheServiceTextAndAnEndedSessionIsUnknown) {
  intake.answer_next(FeedbackAnswer::Refuse, "400001");
  const auto refused = submit_feedback(client(), request(), kEnglish);
  ASSERT_TRUE(std::holds_alternative<Failed>(refused));
  EXPECT_FALSE(std::get<Failed>(refused).text.empty());
  EXPECT_TRUE(signed_in());

  // Unlike the refusal above, this leaves the outcome open, hence Unconfirmed and not Failed.
  intake.answer_next(FeedbackAnswer::SessionEnded);
  EXPECT_EQ(submit_feedback(client(), request(), kEnglish), FeedbackOutcome(Unconfirmed{}));
}

TEST_F(SubmitFeedback, AnInvalidRequestFailsWithoutBeingSent) {
  FeedbackRequest r = request();
  r.kind = "Bug";
  EXPECT_EQ(submit_feedback(client(), r, kEnglish), FeedbackOutcome(Failed{"Choose Bug report or Feature request."}));
  EXPECT_TRUE(service.requests("HAPI_SubmitFeedback").empty());
}

TEST_F(SubmitFeedback, TheServiceKeepsOneRecordPerRequestUuid) {
  const FeedbackRequest r = request();
  intake.answer_next(FeedbackAnswer::Silence);
  EXPECT_EQ(submit_feedback(client(), r, kEnglish), FeedbackOutcome(Unconfirmed{}));
  EXPECT_EQ(submit_feedback(client(), r, kEnglish), FeedbackOutcome(Confirmed{}));
  EXPECT_EQ(submit_feedback(client(), request(), kEnglish), FeedbackOutcome(Confirmed{}));
  EXPECT_EQ(intake.deliveries(r.request_uuid), 2u);
  // Silence loses the answer, not the record: the two deliveries of r share one record, and the
  // fresh request adds the second.
  EXPECT_EQ(intake.records().size(), 2u);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::feedback
