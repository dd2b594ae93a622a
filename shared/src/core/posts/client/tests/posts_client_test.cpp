/*
 * Checks how posts envelopes are read and how the posts calls behave against a fake HTTP server.
 * The two mapping tests fill RObj values by hand and need no session, while the PostsCall fixture
 * signs in and attaches a FakePosts to the server. Scripted envelopes play the service's own
 * answers and route behaviours play HTTP or connection trouble. A behaviour is cleared right after
 * its call so that it does not shape the next case.
 */
#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "core/posts/client/posts_client.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_profile/fake_posts.h"

namespace qim_app_shared::core::posts {
namespace {

using tavik::testing::FakeEnvelope;

TEST(PostsPageFromReply, ReadsTheTotalAsAnUnsignedNumberOnly) {
  struct Case {
    std::vector<std::string> p3;
    std::uint64_t total;
  };
  // The last two numbers are the largest 64-bit value and the one above it, which must read 0
  // rather than wrap or stop at the maximum.
  const Case cases[] = {{{"+12"}, 12},  {{"45"}, 45}, {{"-1"}, 0}, {{"12a"}, 0}, {{""}, 0}, {{"+"}, 0},
                        {{}, 0},        {{"18446744073709551615"}, 18446744073709551615ull},
                        {{"18446744073709551616"}, 0}};
  for (const auto& c : cases) {
    kd_sockets::RObj reply;
    reply.p3 = c.p3;
    // Two default envelopes show that an unreadable total does not cost the page its posts.
    reply.p6.resize(2);
    const auto page = posts_page_from_reply(reply, 20, kPostsPageSize);
    EXPECT_EQ(page.total, c.total) << (c.p3.empty() ? "(none)" : c.p3[0]);
    EXPECT_EQ(page.posts.size(), 2u);
    EXPECT_EQ(page.offset, 20u);
  }
}

TEST(PostFromEnvelope, ReadsEachPartFromItsPlaceTrimmedAndLeavesMissingOnesEmpty) {
  struct Case {
    const char* name;
    std::vector<std::string> p3;
    std::vector<std::vector<std::string>> p4;
    Post want;
  };
  // Each `want` lists its values in the field order of Post. In the first case "x" (p3 index 2)
  // and "5" (p4 row 1, column 1) belong to no field, so they must not turn up in the result.
  const Case cases[] = {
      {"every part",
       {"post", " p-1 ", "x", " Hello ", "2026-12-01"},
       {{"1", "2", "3"}, {"4", "5", "6"}, {}, {" Ada ", "@ada"}},
       {"p-1", "Hello", "2026-12-01", "Ada", "@ada", "1", "2", "3", "4", "6"}},
      {"short rows", {"post", "p-2"}, {{"1"}, {}, {}}, {"p-2", "", "", "", "", "1", "", "", "", ""}},
      {"nothing", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kd_sockets::RObj post;
    post.p3 = c.p3;
    post.p4 = c.p4;
    EXPECT_EQ(post_from_envelope(post), c.want);
  }
}

class PostsCall : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // posts_call refuses a client without a session, so the cases that expect a request depend on
    // this sign-in.
    sign_in();
    fake = std::make_unique<tavik::testing::FakePosts>(server());
  }
  std::unique_ptr<tavik::testing::FakePosts> fake;
};

TEST_F(PostsCall, OnlyASuccessForTheSentOperationIsAnAnswer) {
  // An empty req is accepted as an answer, and the returned envelope must still carry the
  // operation's name.
  auto empty_req = FakeEnvelope::success("", {"1"});
  // A success, but for the other feed's operation, so it must not pass as the answer to
  // API_PostsListAll.
  auto foreign = FakeEnvelope::success("API_PostsListFollowing", {"1"});
  struct Case {
    const char* name;
    std::optional<FakeEnvelope> reply;
    std::optional<int> status;
    bool clear_token;
    std::string error;
    std::size_t sent;
  };
  const Case cases[] = {
      {"no token", std::nullopt, std::nullopt, true, "Posts client is not authenticated", 0},
      {"empty req", empty_req, std::nullopt, false, "", 1},
      {"another operation", foreign, std::nullopt, false, "API_PostsListAll failed", 1},
      {"http 500 without json", std::nullopt, 500, false, "API_PostsListAll HTTP 500", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one server, so each compares the growth of the count and not its absolute
    // value.
    const auto before = server().request_count("API_PostsListAll");
    if (c.reply) fake->script("API_PostsListAll", *c.reply);
    if (c.status) server().set_behaviour("/api/API_PostsListAll", {.status = *c.status});
    auto client = posts_client(kd_core::current_session_snapshot());
    // Clearing the token in this client leaves the later cases alone, because each takes a new
    // snapshot.
    if (c.clear_token) client.session.session_token.clear();
    auto reply = posts_call(client, "API_PostsListAll", {"0", "20"});
    if (c.status) server().clear_behaviour("/api/API_PostsListAll");
    if (c.error.empty()) {
      ASSERT_TRUE(reply) << reply.error().message;
      EXPECT_EQ(reply->req, "API_PostsListAll");
    } else {
      ASSERT_FALSE(reply);
      EXPECT_EQ(reply.error().message, c.error);
    }
    // Growth of 0 proves that the missing token is caught before sending; growth of 1 in the
    // failing cases proves that they are not retried.
    EXPECT_EQ(server().request_count("API_PostsListAll"), before + c.sent);
  }
}

TEST_F(PostsCall, EachFeedAsksItsOwnListAndAFailureCarriesItsCause) {
  for (const auto& [feed, op] : {std::pair{PostsFeed::All, "API_PostsListAll"},
                                 std::pair{PostsFeed::Following, "API_PostsListFollowing"}}) {
    SCOPED_TRACE(op);
    // No reply is scripted in this loop, so the fake's own answer must be a readable page for both
    // feeds.
    auto page = posts_list(posts_client(kd_core::current_session_snapshot()), feed, 20, kPostsPageSize);
    ASSERT_TRUE(page) << page.error().detail;
    EXPECT_EQ(fake->requests(op).back(), (tavik::testing::FakeTexts{"20", "20"}));
    EXPECT_EQ(page->offset, 20u);
  }
  struct Case {
    const char* name;
    std::optional<FakeEnvelope> reply;
    std::optional<tavik::testing::RouteBehaviour> behaviour;
    kd_sockets::FailureCause cause;
    std::optional<std::uint32_t> code;
  };
  const Case cases[] = {
      {"refused with a code", FakeEnvelope::failure("API_PostsListAll", "200009"), {},
       kd_sockets::FailureCause::Refused, 200009},
      {"http 503 without json", {}, tavik::testing::RouteBehaviour{.status = 503},
       kd_sockets::FailureCause::Unavailable, {}},
      {"half a reply", {}, tavik::testing::RouteBehaviour{.cut_after_headers = true}, kd_sockets::FailureCause::Network,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) fake->script("API_PostsListAll", *c.reply);
    if (c.behaviour) server().set_behaviour("/api/API_PostsListAll", *c.behaviour);
    auto page = posts_list(posts_client(kd_core::current_session_snapshot()), PostsFeed::All, 0, kPostsPageSize);
    if (c.behaviour) server().clear_behaviour("/api/API_PostsListAll");
    ASSERT_FALSE(page);
    EXPECT_EQ(page.error().cause, c.cause) << page.error().detail;
    // The refusal's text "200009" must arrive as the number 200009; the 503 and the cut reply have
    // no code.
    EXPECT_EQ(page.error().code, c.code);
  }
  // A reply that is no envelope at all; the route taken last stays.
  server().route("/api/API_PostsListAll",
                 [](const auto&) { return tavik::testing::HttpReply::json("{\"req\": [1, "); });
  // The JSON stops inside an array although the HTTP reply itself arrives, so the cause must be
  // InvalidData and not Network.
  auto malformed = posts_list(posts_client(kd_core::current_session_snapshot()), PostsFeed::All, 0, kPostsPageSize);
  ASSERT_FALSE(malformed);
  EXPECT_EQ(malformed.error().cause, kd_sockets::FailureCause::InvalidData) << malformed.error().detail;
}

}  // namespace
}  // namespace qim_app_shared::core::posts
