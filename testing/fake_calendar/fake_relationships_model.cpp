/*
 * Answers relationship operations from two in-memory maps: people by id, and a list of
 * relationships per owner. A request enters through answer, which serves listings from the owner's
 * list and hands other operations to act, storing its reply under the request id. Where the
 * subject is a user, act may edit both parties' lists, and it appends notices for the caller to
 * deliver. Profile rows read names from the people map, while a relationship holds its own copy as
 * display text, so change_person has to update both.
 */
#include "testing/fake_calendar/fake_relationships_model.h"

#include "testing/fake_calendar/fake_person_lookup.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <algorithm>
#include <cctype>

namespace tavik::testing {
namespace {

const std::string& arg(const FakeTexts& texts, std::size_t i) {
  static const std::string empty;
  return i < texts.size() ? texts[i] : empty;
}

// Anything but one to nine digits gives the fallback, so a sign, a space or an absent argument
// means the default and std::stoul can neither throw nor overflow.
std::size_t read_number(const std::string& text, std::size_t fallback) {
  if (text.empty() || text.size() > 9) return fallback;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return fallback;
  }
  return std::stoul(text);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool contains_folded(const std::string& text, const std::string& query) {
  return lower(text).find(lower(query)) != std::string::npos;
}

// One page of `rows` for (offset, limit) with the true total in front.
FakeEnvelope page(const std::string& op, const FakeRows& rows, std::size_t offset, std::size_t limit) {
  // The head carries the size before paging and the offset and limit used. With 120 rows, offset
  // 100 and limit 50, rows 100 to 119 go out under 120, 100, 50; an offset past the end gives no
  // rows and the same total.
  FakeRows out;
  for (std::size_t i = offset; i < rows.size() && out.size() < limit; ++i) out.push_back(rows[i]);
  return FakeEnvelope::success(op, {std::to_string(rows.size()), std::to_string(offset), std::to_string(limit)},
                               std::move(out));
}

}  // namespace

void FakeRelationshipsModel::add_person(FakePerson person) {
  const std::string id = person.id;
  m_people[id] = std::move(person);
}

const FakePerson* FakeRelationshipsModel::person(const std::string& id) const {
  auto found = m_people.find(id);
  return found == m_people.end() ? nullptr : &found->second;
}

const FakePerson* FakeRelationshipsModel::person_by_picture(const std::string& path) const {
  for (const auto& [id, p] : m_people) {
    if (!p.picture_path.empty() && p.picture_path == path) return &p;
  }
  return nullptr;
}

std::vector<std::string> FakeRelationshipsModel::picture_paths() const {
  std::vector<std::string> paths;
  for (const auto& [id, p] : m_people) {
    if (!p.picture_path.empty()) paths.push_back(p.picture_path);
  }
  return paths;
}

std::vector<FakeRelationshipNotice> FakeRelationshipsModel::change_person(const std::string& id,
                                                                       const FakePersonChange& change) {
  auto found = m_people.find(id);
  if (found == m_people.end()) return {};
  FakePerson& p = found->second;
  bool changed = false;
  if (change.name && *change.name != p.name) {
    // Only labels still equal to the old name follow the change; one the owner edited stays. This
    // has to run before p.name is overwritten, as the old name is what it compares with.
    for (auto& [owner, world] : m_worlds) {
      for (auto& r : world) {
        if (r.kind == "user" && r.value == id && r.display == p.name) r.display = *change.name;
      }
    }
    p.name = *change.name;
    changed = true;
  }
  if (change.picture && *change.picture != p.picture) {
    p.picture = *change.picture;
    // The counter is shared by all people and only rises, so a path is not handed out twice: "u1"
    // may go from u1-1.png to u1-2.png. Empty bytes clear the path, which takes the person out of
    // picture_paths, but the token stays.
    p.picture_path = p.picture.empty() ? "" : "/media/people/" + id + "-" + std::to_string(++m_picture_version) + ".png";
    if (p.picture_token.empty()) p.picture_token = "media-" + id;
    changed = true;
  }
  std::vector<FakeRelationshipNotice> notices;
  if (!changed) return notices;
  for (const auto& [owner, world] : m_worlds) {
    // Any entry for the person counts, pending and blocked ones included.
    const bool lists = std::any_of(world.begin(), world.end(),
                                   [&](const FakeRelationship& r) { return r.kind == "user" && r.value == id; });
    if (owner != id && lists) notices.push_back({owner, "identity.profile.changed"});
  }
  return notices;
}

void FakeRelationshipsModel::connect(const std::string& a, const std::string& b) {
  // Runs once from each side so that both lists agree. Only state, direction and display are set:
  // a mute, block, notes or tags on an existing entry survive.
  for (const auto& [owner, other] : {std::pair{a, b}, std::pair{b, a}}) {
    auto& r = find_or_add(owner, "user", other);
    r.state = "accepted";
    r.direction.clear();
    if (const auto* p = person(other)) r.display = p->name;
  }
}

void FakeRelationshipsModel::request(const std::string& from, const std::string& to) {
  for (const auto& [owner, other, direction] :
       {std::tuple{from, to, "outgoing"}, std::tuple{to, from, "incoming"}}) {
    auto& r = find_or_add(owner, "user", other);
    r.state = "invited";
    r.direction = direction;
    if (const auto* p = person(other)) r.display = p->name;
  }
}

void FakeRelationshipsModel::put(const std::string& owner, FakeRelationship relationship) {
  auto& r = find_or_add(owner, relationship.kind, relationship.value);
  // The key of the stored entry wins over the one passed in, so a replaced relationship keeps its
  // key in listings; the other fields, block and mute included, are overwritten.
  relationship.key = r.key;
  r = std::move(relationship);
}

const std::vector<FakeRelationship>& FakeRelationshipsModel::relationships(const std::string& owner) const {
  static const std::vector<FakeRelationship> none;
  auto found = m_worlds.find(owner);
  return found == m_worlds.end() ? none : found->second;
}

FakeTexts FakeRelationshipsModel::profile_row(const std::string& user_id) const {
  FakeTexts row(14);
  row[profile_column::user_id] = user_id;
  if (const auto* p = person(user_id)) {
    row[profile_column::name] = p->name;
    row[profile_column::handle] = "@" + p->handle;
    if (!p->picture_path.empty()) row[profile_column::picture_url] = m_media_base + p->picture_path;
    row[profile_column::picture_token] = p->picture_token;
  }
  return row;
}

FakeTexts FakeRelationshipsModel::relationship_row(const std::string& owner, const FakeRelationship& r) const {
  // The result is 14 profile texts followed by 20 relationship texts, so columns[8], the state,
  // ends up at position 22. A subject that is not a user leaves the first 14 empty.
  FakeTexts row = r.kind == "user" ? profile_row(r.value) : FakeTexts(14);
  FakeTexts columns(20);
  columns[0] = r.key;
  columns[1] = owner;
  columns[2] = r.kind;
  columns[3] = r.kind + ":" + r.value;
  if (r.kind == "user") columns[4] = r.value;
  if (r.kind.find("email") != std::string::npos) columns[5] = r.value;
  if (r.kind.find("phone") != std::string::npos) columns[6] = r.value;
  columns[7] = r.display;
  columns[8] = r.state;
  columns[9] = r.block;
  columns[10] = r.mute;
  columns[11] = r.mute_until;
  columns[12] = r.direction;
  columns[14] = r.notes;
  columns[15] = r.tags;
  row.insert(row.end(), columns.begin(), columns.end());
  return row;
}

// The pointer goes into the owner's vector, so adding to or dropping from that list may invalidate
// it. A lookup also creates an empty list for an owner without one.
FakeRelationship* FakeRelationshipsModel::find(const std::string& owner, const std::string& kind,
                                               const std::string& value) {
  auto& world = m_worlds[owner];
  auto found = std::find_if(world.begin(), world.end(),
                            [&](const FakeRelationship& r) { return r.kind == kind && r.value == value; });
  return found == world.end() ? nullptr : &*found;
}

FakeRelationship& FakeRelationshipsModel::find_or_add(const std::string& owner, const std::string& kind,
                                                      const std::string& value) {
  if (auto* r = find(owner, kind, value)) return *r;
  FakeRelationship r;
  // One counter numbers the entries of all owners, so the two sides of a connection carry
  // different keys.
  r.key = "rel-" + std::to_string(m_next_key++);
  r.kind = kind;
  r.value = value;
  r.state = "none";
  m_worlds[owner].push_back(std::move(r));
  return m_worlds[owner].back();
}

void FakeRelationshipsModel::drop(const std::string& owner, const std::string& kind, const std::string& value) {
  auto& world = m_worlds[owner];
  std::erase_if(world, [&](const FakeRelationship& r) { return r.kind == kind && r.value == value; });
}

FakeEnvelope FakeRelationshipsModel::answer(const FakeEnvelope& request,
                                            std::vector<FakeRelationshipNotice>& notices) {
  const std::string& op = request.req;
  const std::string& owner = request.p1;
  const FakeTexts& args = request.p3;
  const auto& world = relationships(owner);

  if (op == "HAPI_Relationships_ListAcceptedContacts" || op == "HAPI_Relationships_SearchAcceptedContacts") {
    const bool search = op == "HAPI_Relationships_SearchAcceptedContacts";
    const std::string query = search ? arg(args, 0) : "";
    // A search puts its query first, which moves offset and limit from arguments 0 and 1 to 1 and
    // 2.
    const std::size_t first = search ? 1 : 0;
    FakeRows rows;
    for (const auto& r : world) {
      if (r.kind != "user" || r.state != "accepted" || r.block == "blocked") continue;
      FakeTexts row = profile_row(r.value);
      if (!query.empty() && !contains_folded(row[profile_column::name], query) &&
          !contains_folded(row[profile_column::handle], query))
        continue;
      rows.push_back(std::move(row));
    }
    return page(op, rows, read_number(arg(args, first), 0), read_number(arg(args, first + 1), 50));
  }
  if (op == "HAPI_Relationships_ListAddressBookContacts") {
    const std::string& query = arg(args, 1);
    FakeRows rows;
    for (const auto& r : world) {
      // The first argument is a prefix of the kind: "external" takes both external kinds, "email"
      // leaves out "external_email", and an empty one takes every kind. Requiring "contact" keeps
      // out accepted people and entries made just to mute or block.
      if (r.kind.rfind(arg(args, 0), 0) != 0 || r.state != "contact") continue;
      if (!query.empty() && !contains_folded(r.display, query) && !contains_folded(r.value, query)) continue;
      rows.push_back(relationship_row(owner, r));
    }
    return page(op, rows, read_number(arg(args, 2), 0), read_number(arg(args, 3), 50));
  }
  if (op == "HAPI_Relationships_ListRelationships" || op == "HAPI_Relationships_ListContactRequests") {
    const bool requests = op == "HAPI_Relationships_ListContactRequests";
    FakeRows rows;
    for (const auto& r : world) {
      if (requests && (r.state != "invited" || r.direction != arg(args, 0))) continue;
      rows.push_back(relationship_row(owner, r));
    }
    return page(op, rows, read_number(arg(args, 1), 0), read_number(arg(args, 2), 50));
  }
  // Operations that are not listings end their arguments with a request id; without one nothing is
  // run or stored.
  const std::string& request_id = args.empty() ? "" : args.back();
  if (request_id.empty()) return FakeEnvelope::failure(op, "210400");
  // A repeat gets the stored reply, refusals included, and adds no notices. The id alone is the
  // key, so it has to be new for every action, whoever sends it.
  if (auto done = m_done.find(request_id); done != m_done.end()) return done->second;
  FakeEnvelope reply = act(op, owner, args, notices);
  m_done[request_id] = reply;
  return reply;
}

FakeEnvelope FakeRelationshipsModel::act(const std::string& op, const std::string& owner, const FakeTexts& args,
                                         std::vector<FakeRelationshipNotice>& notices) {
  const auto refused = [&op] { return FakeEnvelope::failure(op, "210404"); };
  const auto tell = [&notices](const std::string& user, const std::string& type) {
    notices.push_back({user, "identity.relationship." + type});
  };
  if (op == "HAPI_Relationships_AcceptContactRequest" || op == "HAPI_Relationships_DeclineContactRequest") {
    const std::string& requester = arg(args, 0);
    auto* r = find(owner, "user", requester);
    if (!r || r->state != "invited" || r->direction != "incoming") return refused();
    if (op == "HAPI_Relationships_AcceptContactRequest") {
      connect(owner, requester);
      tell(requester, "contact_accepted");
    } else {
      drop(owner, "user", requester);
      drop(requester, "user", owner);
      tell(requester, "contact_declined");
    }
    return FakeEnvelope::success(op);
  }
  if (op == "HAPI_Relationships_RequestContactByUname") {
    const std::string name = trimmed(arg(args, 0));
    for (const auto& [id, p] : m_people) {
      // People are tried in id order and the first match other than the owner is taken, so asking
      // for oneself alone ends in a refusal.
      if (!person_answers_to(p, name) || id == owner) continue;
      if (auto* r = find(owner, "user", id); r && r->state == "accepted") return FakeEnvelope::failure(op, "210409");
      request(owner, id);
      tell(id, "contact_requested");
      return FakeEnvelope::success(op, {id});
    }
    return refused();
  }
  // The arguments are positional and the request id is still the last of them, so a sender has to
  // fill every place, with empty texts where needed; otherwise the id is read as the missing one.
  const std::string& kind = arg(args, 0);
  const std::string& value = arg(args, 1);
  if (kind.empty() || value.empty()) return FakeEnvelope::failure(op, "210400");
  if (op == "HAPI_Relationships_RemoveContact") {
    // The entry may be in any state, so this also withdraws a pending request or discards a mute
    // or block along with the entry.
    if (!find(owner, kind, value)) return refused();
    drop(owner, kind, value);
    if (kind == "user") {
      drop(value, "user", owner);
      tell(value, "contact_removed");
    }
    return FakeEnvelope::success(op);
  }
  if (op == "HAPI_Relationships_UpsertContact") {
    auto& r = find_or_add(owner, kind, value);
    // A fresh entry, or one left from a mute or block, becomes a saved contact; "accepted" and
    // "invited" stay, so editing a label does not undo a connection.
    if (r.state == "none") r.state = "contact";
    r.display = arg(args, 2);
    r.notes = arg(args, 3);
    r.tags = arg(args, 4).empty() ? "[]" : arg(args, 4);
    return FakeEnvelope::success(op, {r.key});
  }
  if (op == "HAPI_Relationships_MuteSubject") {
    auto& r = find_or_add(owner, kind, value);
    r.mute = "muted";
    r.mute_until = arg(args, 2);
    return FakeEnvelope::success(op);
  }
  if (op == "HAPI_Relationships_BlockSubject") {
    auto& r = find_or_add(owner, kind, value);
    r.block = "blocked";
    if (kind == "user" && r.state == "accepted") {
      // The other user loses the contact, while the owner's entry stays to carry the block. Its
      // state becomes "none", so lifting the block later does not bring the contact back.
      drop(value, "user", owner);
      r.state = "none";
      tell(value, "contact_removed");
    }
    return FakeEnvelope::success(op);
  }
  if (op == "HAPI_Relationships_UnmuteSubject" || op == "HAPI_Relationships_UnblockSubject") {
    auto* r = find(owner, kind, value);
    // An entry is enough: lifting a mute or block that was not set succeeds too.
    if (!r) return refused();
    (op == "HAPI_Relationships_UnmuteSubject" ? r->mute : r->block) = "none";
    if (op == "HAPI_Relationships_UnmuteSubject") r->mute_until = "0";
    return FakeEnvelope::success(op);
  }
  return FakeEnvelope::failure(op, "210501");
}

}  // namespace tavik::testing
