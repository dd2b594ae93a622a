#pragma once
// A per-user world of relationships for the loopback services: people with
// handles and pictures, and for each owner the relationships seen from their
// side (accepted contacts, requests both ways, saved contacts, blocked and
// muted subjects). Listings answer true totals and search; actions change
// both sides where a relationship has two, and name the other party so the
// service can tell it. Not thread-safe: the service locks around it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

struct FakePerson {
  std::string id;
  std::string name;
  std::string handle;
  /// Path of the picture on the media routes ("" none) and its token.
  std::string picture_path;
  std::string picture_token;
  /// The address another user may request this person by ("" none).
  std::string email;
  /// The picture's bytes; "" serves a short marker naming the person.
  std::string picture;
};

/// One relationship as its owner sees it.
struct FakeRelationship {
  std::string key;
  std::string kind;   // "user", "email", "phone", "external_email", "external_phone"
  std::string value;  // the other user's id, the address or the number
  std::string display;
  std::string state;      // "accepted", "invited", "contact", "none"
  std::string direction;  // "incoming" / "outgoing" for requests
  std::string block = "none";
  std::string mute = "none";
  std::string mute_until = "0";
  std::string notes;
  std::string tags = "[]";
};

/// What an action asks the service to tell: (user to notify, event type).
struct FakeRelationshipNotice {
  std::string user;
  std::string event_type;
};

/// A change of how a person appears to others; an absent part stays.
struct FakePersonChange {
  std::optional<std::string> name;
  /// The picture's new bytes; "" removes the picture.
  std::optional<std::string> picture;
};

class FakeRelationshipsModel {
 public:
  /// Picture addresses are this base followed by a person's picture path.
  void set_media_base(std::string base) { m_media_base = std::move(base); }
  void add_person(FakePerson person);
  const FakePerson* person(const std::string& id) const;
  const FakePerson* person_by_picture(const std::string& path) const;
  std::vector<std::string> picture_paths() const;
  /// Applies `change` to the person `id` (and to the names their contacts
  /// keep for them unedited); a new picture gets a path of its own, so no
  /// copy of the old one is taken for it. Tells everyone who has `id` in
  /// their lists, when anything changed.
  std::vector<FakeRelationshipNotice> change_person(const std::string& id, const FakePersonChange& change);

  /// Makes `a` and `b` accepted contacts of each other.
  void connect(const std::string& a, const std::string& b);
  /// A pending request from `from` to `to`.
  void request(const std::string& from, const std::string& to);
  /// A relationship of `owner` towards a subject (saved, blocked or muted).
  void put(const std::string& owner, FakeRelationship relationship);
  const std::vector<FakeRelationship>& relationships(const std::string& owner) const;

  /// Answers one relationship operation for the signed-in `request.p1`;
  /// the reply's p1 is "Fail" with a code when the action is refused.
  FakeEnvelope answer(const FakeEnvelope& request, std::vector<FakeRelationshipNotice>& notices);

 private:
  FakeTexts profile_row(const std::string& user_id) const;
  FakeTexts relationship_row(const std::string& owner, const FakeRelationship& r) const;
  FakeRelationship* find(const std::string& owner, const std::string& kind, const std::string& value);
  FakeRelationship& find_or_add(const std::string& owner, const std::string& kind, const std::string& value);
  void drop(const std::string& owner, const std::string& kind, const std::string& value);
  FakeEnvelope act(const std::string& op, const std::string& owner, const FakeTexts& args,
                   std::vector<FakeRelationshipNotice>& notices);

  std::string m_media_base;
  std::map<std::string, FakePerson> m_people;
  std::map<std::string, std::vector<FakeRelationship>> m_worlds;
  std::map<std::string, FakeEnvelope> m_done;  // replies by request id
  std::uint64_t m_next_key = 1;
  std::uint64_t m_picture_version = 0;
};

}  // namespace tavik::testing
