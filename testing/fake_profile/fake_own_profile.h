#pragma once
// The profile service's own-profile operations for one or more users: the
// whole profile, the dedicated picture, small picture and banner answers, the
// public identity and configuration the drawer header loads, the basic
// profile with its edit (an answer can be scripted per operation, such as
// the "219850" that asks for a fresh read), the description edit, pushed
// picture and banner changes with an actor, and the media themselves,
// served only to requests carrying the media token. Every operation and
// media request is logged in arrival order.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct FakeOwnProfile {
  std::string handle;  // without "@"
  std::string display_name;
  std::string headline, public_email, telephone, website, description, extra_text;
  std::string picture;  // encoded bytes; empty: none
  std::string banner;
  std::string banner_anchor_x = "0.5", banner_anchor_y = "0.5";
  /// Whether the whole profile names the picture and banner (else only the
  /// dedicated operations do).
  bool media_in_whole_profile = true;
};

/// How a media path answers a request with the right token.
enum class FakeMediaMode { Normal, Empty, Oversized };

class FakeOwnProfileService {
 public:
  FakeOwnProfileService(FakeServer& server, std::string media_token = "media-token");
  void set_profile(const std::string& user_uuid, FakeOwnProfile profile);
  FakeOwnProfile profile(const std::string& user_uuid) const;
  /// The next answer to `operation` is `reply` (queued, oldest first).
  void script(const std::string& operation, FakeEnvelope reply);
  void set_media_mode(FakeMediaMode mode);
  /// Which (user, session token) pairs are signed in; default: any non-empty pair.
  void set_session_check(std::function<bool(const std::string&, const std::string&)> check);
  /// "API_ProfileAll", …, and "GET <path> <token header>=<token>" per media request.
  std::vector<std::string> log() const;
  void clear_log();
  /// The URL the user's picture or banner is served at.
  std::string media_url(const std::string& user_uuid, bool banner) const;
  /// A pushed realtime event of `operation` ("SAPI_ProfilePicEdit", …) for
  /// `user_uuid` made by `actor`, as the notification service sends it.
  std::string push_event_json(const std::string& operation, const std::string& user_uuid,
                              const std::string& actor) const;
  /// The envelope of that push.
  FakeEnvelope push_envelope(const std::string& operation, const std::string& user_uuid) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
  FakeServer* m_server = nullptr;
};

}  // namespace tavik::testing
