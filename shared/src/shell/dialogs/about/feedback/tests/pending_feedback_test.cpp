/*
 * Checks the stored form of a pending feedback request as plain text, then the store, load and
 * remove functions on the client fixture's storage. The form tests need no fixture because the
 * conversion touches no shared state.
 */
#include <gtest/gtest.h>

#include "core/horlane/tests/client_fixture.h"
#include "shell/dialogs/about/feedback/pending_feedback.h"

namespace qim_app_shared::shell::dialogs::about::feedback {
namespace {

constexpr const char* kUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The version and platform are not set here, so the expected text also pins the request's default
// values. The quote and the line break come out escaped, while the check mark stays as UTF-8.
TEST(PendingFeedbackForm, WritesTheSixFieldsInOrderAndReadsThemBack) {
  FeedbackRequest r;
  r.kind = "feature";
  r.title = "Quote \" and ✓";
  r.description = "line\nnext";
  r.request_uuid = kUuid;
  const std::string text = pending_feedback_to_json(r);
  EXPECT_EQ(text,
            "{\"kind\":\"feature\",\"title\":\"Quote \\\" and ✓\",\"description\":\"line\\nnext\","
            "\"client_version\":\"2.4.4\",\"client_platform\":\"linux\",\"request_uuid\":\"" +
                std::string(kUuid) + "\"}");
  EXPECT_EQ(pending_feedback_from_json(text), r);
}

// Each case departs from a readable text in one respect, so a wrong result points at a single
// rule. Key order, extra keys and surrounding blanks are accepted. A repeated key is refused even
// when both values are equal, and array length and value types must match exactly.
TEST(PendingFeedbackForm, ReadsOnlyTheAcceptedShapes) {
  struct Case {
    const char* name;
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"other order",
       R"({"request_uuid":"u","kind":"bug","title":"t","description":"d","client_platform":"p","client_version":"v"})",
       true},
      {"extra key",
       R"( {"kind":"bug","title":"t","description":"d","client_version":"v","client_platform":"p","request_uuid":"u","x":[1]} )",
       true},
      {"array of six", R"(["bug","t","d","v","p","u"])", true},
      {"no uuid", R"({"kind":"bug","title":"t","description":"d","client_version":"v","client_platform":"p"})", false},
      {"kind twice",
       R"({"kind":"bug","kind":"bug","title":"t","description":"d","client_version":"v","client_platform":"p","request_uuid":"u"})",
       false},
      {"trailing text",
       R"({"kind":"bug","title":"t","description":"d","client_version":"v","client_platform":"p","request_uuid":"u"} x)",
       false},
      {"array of five", R"(["bug","t","d","v","p"])", false},
      {"array of seven", R"(["bug","t","d","v","p","u","x"])", false},
      {"number value", R"(["bug","t","d","v","p",7])", false},
      {"not json", "bug", false},
  };
  // The case name is printed on failure, since all cases share this line.
  for (const auto& c : cases) EXPECT_EQ(pending_feedback_from_json(c.text).has_value(), c.reads) << c.name;
}

class PendingFeedbackStore : public core::horlane::testing::ClientFixture {};

TEST_F(PendingFeedbackStore, KeepsOneRequestPerAccountUntilRemoved) {
  // Only the title is filled in, which is enough because storing does not check the content.
  FeedbackRequest r = FeedbackRequest::make();
  r.title = "t";
  ASSERT_TRUE(store_pending_feedback("u1", r));
  EXPECT_EQ(load_pending_feedback("u1"), PendingRead(r));
  // Another account's key is untouched by the store for u1.
  EXPECT_EQ(load_pending_feedback("u2"), PendingRead(std::nullopt));
  ASSERT_TRUE(remove_pending_feedback("u1"));
  EXPECT_EQ(load_pending_feedback("u1"), PendingRead(std::nullopt));

  // Valid JSON but one element instead of six, so the read must report Unreadable, not a storage
  // failure or an empty result.
  ASSERT_TRUE(storage->write("tavikcal.feedback.pending.u1", "[\"bug\"]"));
  EXPECT_EQ(load_pending_feedback("u1"), PendingRead(tl::unexpected(PendingReadFailure::Unreadable)));

  // The store function must pass a failed write on as the user's message.
  storage->set_fail_writes(true);
  auto failed = store_pending_feedback("u1", r);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Could not access local request storage. Please try again.");
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about::feedback
