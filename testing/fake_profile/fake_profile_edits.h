#pragma once
// The own profile's picture and banner edits and deletions. An edit answers
// a signed upload address on this server's media endpoint; the endpoint
// records each PUT, stores the bytes as the user's new picture or banner and
// then pushes the change to the owner ("SAPI_ProfilePicEdit" with
// "SAPI_ProfileSmallPicEdit", or "SAPI_ProfileBannerEdit"). Answers and PUT
// statuses can be scripted; every call is logged in arrival order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_profile/fake_own_profile.h"

namespace tavik::testing {

struct FakeUpload {
  std::string user;
  bool banner = false;
  std::string content_type;
  std::string body;
};

class FakeProfileEdits {
 public:
  FakeProfileEdits(FakeServer& server, FakeOwnProfileService& profiles);
  /// The next answer to `operation` is `reply` (queued, oldest first).
  void script(const std::string& operation, FakeEnvelope reply);
  /// The next PUT is answered with `status` and changes nothing.
  void script_put_status(int status);
  /// Where pushes go (default: every open WebSocket of the server); empty drops them.
  void set_push_sink(std::function<void(const std::string& event_json)> sink);
  /// Operation names, then "PUT <path>" per upload.
  std::vector<std::string> log() const;
  std::vector<FakeUpload> uploads() const;
  /// The anchor texts of the last banner edit.
  std::vector<std::string> last_banner_anchor() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
