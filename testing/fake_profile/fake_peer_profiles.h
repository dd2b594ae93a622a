#pragma once
// Other users' public profiles ("API_PeerProfile") with their picture and
// banner, served only to requests carrying the media token. A peer's text
// left empty is sent as the absent mark "|#|". Answers can be scripted.

#include <memory>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct FakePeer {
  std::string display_name, headline, public_email, telephone, website, description;
  std::string picture, banner;  // encoded bytes; empty: none
  std::string anchor_x = "0.5", anchor_y = "0.5";
};

class FakePeerProfiles {
 public:
  explicit FakePeerProfiles(FakeServer& server, std::string media_token = "peer-media-token");
  void set_peer(const std::string& user_id, FakePeer peer);
  void script(FakeEnvelope reply);
  /// The p3 of every request, oldest first.
  std::vector<FakeTexts> requests() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
  FakeServer* m_server = nullptr;
};

}  // namespace tavik::testing
