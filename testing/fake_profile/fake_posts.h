#pragma once
// The two post feeds ("API_PostsListAll", "API_PostsListFollowing"), paged
// by the offset and limit in p3. By default All holds 45 posts and
// Following 12, whose eighth repeats the id of its third. A total text, a
// whole answer or an HTTP failure can be scripted per operation.

#include <memory>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

/// One post as the feed sends it: p3 [kind, id, author id, text, created],
/// p4 [[likes, support, laugh], [comments, shares, impressions], [], [author, second line]].
FakeEnvelope fake_post(const std::string& id, const std::string& text, const std::string& author);

class FakePosts {
 public:
  explicit FakePosts(FakeServer& server);
  void set_feed(const std::string& operation, std::vector<FakeEnvelope> posts);
  /// Every later answer of `operation` reports this total text instead of the count.
  void set_total_text(const std::string& operation, std::string total);
  void script(const std::string& operation, FakeEnvelope reply);
  /// The p3 of every request of `operation`, oldest first.
  std::vector<FakeTexts> requests(const std::string& operation) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
