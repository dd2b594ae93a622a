/*
 * Checks what decode_pushed_event makes of a frame for a given own user id. One table runs frames
 * through it and compares the resulting alternative and, for media changes, the effect on the
 * profile picture, banner and small picture. A second test follows a small picture's address,
 * token and header into its source and back into an answer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/kdCore/realtime/pushed_event.h"

namespace qim_app_shared::core::kd_core {
namespace {

using Json = nlohmann::json;
using SmallPicture = ProfileMediaChanged::SmallPicture;

// A direct answer to a request, with p3 left empty, so it carries no token unless the test adds
// one.
kd_sockets::RObj answer(std::string req, std::string p1, std::string p2 = "") {
  kd_sockets::RObj f;
  f.req = std::move(req);
  f.p1 = std::move(p1);
  f.p2 = std::move(p2);
  return f;
}

// Wraps the payload as the service pushes it: the envelope is dumped to text and becomes the first
// p3 text. A payload of nullptr turns into JSON null.
kd_sockets::RObj event(const std::string& api_code, const std::string& actor, const Json& payload) {
  kd_sockets::RObj f;
  f.req = "ZUNAPI_Event";
  f.p3 = {Json{{"apiCode", api_code}, {"eventId", "e1"}, {"actorUserId", actor}, {"payload", payload}}.dump()};
  return f;
}

// Reduces the optional variant to one value, so that a row can also expect no result.
enum class Shape { Nothing, Event, Media };

// What a frame becomes: an event, a media change with what it does to the
// own profile (none, or the kind and whether deleted) and to the small
// picture, or nothing at all.
TEST(PushedEventDecode, EachFrameBecomesOneTypedEventOrNothing) {
  struct Case {
    const char* name;
    kd_sockets::RObj frame;
    Shape shape;
    std::optional<std::pair<user_profile::ProfileImageKind, bool>> profile_change;
    SmallPicture small_picture = SmallPicture::Unchanged;
  };
  // A pushed media change carries a whole answer as its payload, with its own req, p1 and p2. The
  // rows below use it under a matching api code and under a different one, which must give
  // nothing.
  const Json picture = {{"req", "SAPI_ProfilePicEdit"}, {"p1", "Success"}, {"p2", "https://m/p"}};
  const Json failed_picture = {{"req", "SAPI_ProfilePicEdit"}, {"p1", "Fail"}, {"p2", "https://m/p"}};
  // The own account is "user-1" throughout. An actor "user-2" does not stop the calendar event,
  // but it makes the picture change vanish. Media events that fail a check are expected to give
  // nothing, not to fall back to a plain event.
  const Case cases[] = {
      {"picture answer", answer("SAPI_ProfilePicEdit", "Success", "https://m/p"), Shape::Media,
       std::pair{user_profile::ProfileImageKind::Picture, false}},
      {"picture deleted clears the small picture too", answer("SAPI_ProfilePicDelete", "Success"), Shape::Media,
       std::pair{user_profile::ProfileImageKind::Picture, true}, SmallPicture::Cleared},
      {"banner deleted", answer("SAPI_ProfileBannerDelete", "Success"), Shape::Media,
       std::pair{user_profile::ProfileImageKind::Banner, true}},
      {"small picture", answer("SAPI_ProfileSmallPicEdit", "Success", " https://m/s "), Shape::Media, std::nullopt,
       SmallPicture::Replaced},
      {"small picture without an address", answer("SAPI_ProfileSmallPicEdit", "Success", " "), Shape::Nothing},
      {"small picture deleted", answer("SAPI_ProfileSmallPicDelete", "Success"), Shape::Media, std::nullopt,
       SmallPicture::Cleared},
      {"failed answer", answer("SAPI_ProfileBannerEdit", "Fail", "https://m/b"), Shape::Nothing},
      {"other answer", answer("SAPI_ProfileTextEdit", "Success"), Shape::Nothing},
      {"calendar event", event("HAPI_PatchEvent", "user-2", Json::object()), Shape::Event},
      {"own pushed picture", event("SAPI_ProfilePicEdit", "user-1", picture), Shape::Media,
       std::pair{user_profile::ProfileImageKind::Picture, false}},
      {"another account's picture", event("SAPI_ProfilePicEdit", "user-2", picture), Shape::Nothing},
      {"own failed picture", event("SAPI_ProfilePicEdit", "user-1", failed_picture), Shape::Nothing},
      {"payload of another operation", event("SAPI_ProfileBannerEdit", "user-1", picture), Shape::Nothing},
      {"media event without a payload", event("SAPI_ProfilePicDelete", "user-1", nullptr), Shape::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decode_pushed_event(c.frame, "user-1");
    const Shape shape = !decoded ? Shape::Nothing
                        : std::holds_alternative<RealtimeEvent>(*decoded) ? Shape::Event
                                                                           : Shape::Media;
    ASSERT_EQ(shape, c.shape);
    // Only a media change has more to compare, and std::get below would throw for the other
    // alternative.
    if (shape != Shape::Media) continue;
    const auto& change = std::get<ProfileMediaChanged>(*decoded);
    EXPECT_EQ(change.small_picture, c.small_picture);
    // Stops the test on a mismatch, because the lines below dereference the decoded change
    // whenever the row expects one.
    ASSERT_EQ(change.profile_change.has_value(), c.profile_change.has_value());
    if (c.profile_change) {
      EXPECT_EQ(change.profile_change->kind, c.profile_change->first);
      EXPECT_EQ(change.profile_change->deleted, c.profile_change->second);
    }
  }
}

// The address arrives with spaces around it and is kept trimmed. The frame has a token as its only
// p3 text, yet the source also names the header "x-tavik-token". The own user id is empty here,
// and the direct answer is decoded all the same.
TEST(PushedEventDecode, ASmallPictureKeepsItsAddressTokenAndHeader) {
  auto frame = answer("SAPI_ProfileSmallPicEdit", "Success", " https://m/s ");
  frame.p3 = {"tok"};
  const auto decoded = decode_pushed_event(frame, "");
  ASSERT_TRUE(decoded);
  const auto& source = std::get<ProfileMediaChanged>(*decoded).small_picture_source;
  EXPECT_EQ(source, (user_profile::ProfileImageSource{"https://m/s", "tok", "x-tavik-token"}));
  // The answer built from the source uses another order than the source itself: token, header,
  // then address.
  EXPECT_EQ(user_profile::small_picture_answer(source).p3,
            (std::vector<std::string>{"tok", "x-tavik-token", "https://m/s"}));
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
