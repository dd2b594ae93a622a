/*
 * Converts envelopes to and from JSON. Writing appends to one string and recurses through p6.
 * Reading passes a single JsonReader down: robj_decode starts it, robj_read takes the object or
 * the positional form, and read_field picks the reader for each slot, with p6 leading back to
 * robj_read. The position is shared, so each reader must consume exactly its own value before the
 * next one runs.
 */
#include "core/kdSockets/robj.h"

#include <array>

#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

using K = JsonReader::Kind;

// The message stays fixed and the detail goes into the cause, which robj_decode carries over into
// its own error.
tl::unexpected<qim::Error> invalid(std::string cause) {
  return qim::fail("invalid RObj", std::nullopt, std::move(cause));
}

tl::unexpected<qim::Error> invalid_type(JsonReader& r, const char* expected) {
  auto k = r.peek();
  std::string found = k ? json_kind_name(*k) : "end of text";
  return invalid("invalid type: " + found + ", expected " + expected + " at byte " +
                 std::to_string(r.position()));
}

// Rewraps a JsonReader error; the message stands in when there is no cause, so the detail is not
// lost.
tl::unexpected<qim::Error> pass(const qim::Error& e) {
  return invalid(e.cause.empty() ? e.message : e.cause);
}

// Each reader accepts null for the whole field, but never inside a list.
bool take_null(JsonReader& r, qim::Result<void>& status) {
  // True means the caller is done and returns `status`: either a null was consumed or peek failed.
  // False means the value is still unread and the caller must read it.
  auto k = r.peek();
  if (!k) {
    status = pass(k.error());
    return true;
  }
  if (*k != K::Null) return false;
  status = r.read_null();
  return true;
}

qim::Result<std::string> read_text_element(JsonReader& r) {
  auto k = r.peek();
  if (!k) return pass(k.error());
  // Null is refused here, so "p3": null gives an empty list while "p3": ["a", null] fails.
  if (*k != K::String) return invalid_type(r, "a string");
  auto s = r.read_string();
  if (!s) return pass(s.error());
  return s;
}

qim::Result<void> read_text(JsonReader& r, std::string& out) {
  qim::Result<void> st;
  if (take_null(r, st)) {
    out.clear();
    return st;
  }
  auto s = read_text_element(r);
  if (!s) return tl::unexpected(s.error());
  out = std::move(*s);
  return {};
}

qim::Result<void> read_optional_text(JsonReader& r, std::optional<std::string>& out) {
  qim::Result<void> st;
  if (take_null(r, st)) {
    // Null ends up the same as a missing member, whereas "" gives a present empty string, which
    // equals tells apart.
    out.reset();
    return st;
  }
  auto s = read_text_element(r);
  if (!s) return tl::unexpected(s.error());
  out = std::move(*s);
  return {};
}

qim::Result<void> open_array(JsonReader& r, const char* expected) {
  auto k = r.peek();
  if (!k) return pass(k.error());
  if (*k != K::Array) return invalid_type(r, expected);
  if (auto b = r.begin_array(); !b) return pass(b.error());
  return {};
}

qim::Result<bool> next(JsonReader& r) {
  auto more = r.next_element();
  if (!more) return pass(more.error());
  return more;
}

// Appends without clearing, so callers pass an empty vector.
qim::Result<void> read_list_body(JsonReader& r, std::vector<std::string>& out) {
  if (auto o = open_array(r, "a sequence of strings"); !o) return o;
  while (true) {
    auto more = next(r);
    if (!more) return tl::unexpected(more.error());
    if (!*more) return {};
    auto s = read_text_element(r);
    if (!s) return tl::unexpected(s.error());
    out.push_back(std::move(*s));
  }
}

qim::Result<void> read_table_body(JsonReader& r, TextTable& out) {
  if (auto o = open_array(r, "a sequence of rows"); !o) return o;
  while (true) {
    auto more = next(r);
    if (!more) return tl::unexpected(more.error());
    if (!*more) return {};
    TextRow row;
    // Goes to read_list_body, not read_list, so a null in place of a row is an error.
    if (auto e = read_list_body(r, row); !e) return e;
    out.push_back(std::move(row));
  }
}

qim::Result<void> read_list(JsonReader& r, std::vector<std::string>& out) {
  out.clear();
  qim::Result<void> st;
  if (take_null(r, st)) return st;
  return read_list_body(r, out);
}

qim::Result<void> read_table(JsonReader& r, TextTable& out) {
  out.clear();
  qim::Result<void> st;
  if (take_null(r, st)) return st;
  return read_table_body(r, out);
}

qim::Result<void> read_tables(JsonReader& r, std::vector<TextTable>& out) {
  out.clear();
  qim::Result<void> st;
  if (take_null(r, st)) return st;
  if (auto o = open_array(r, "a sequence of tables"); !o) return o;
  while (true) {
    auto more = next(r);
    if (!more) return tl::unexpected(more.error());
    if (!*more) return {};
    TextTable t;
    if (auto e = read_table_body(r, t); !e) return e;
    out.push_back(std::move(t));
  }
}

qim::Result<void> read_nested(JsonReader& r, std::vector<RObj>& out) {
  out.clear();
  qim::Result<void> st;
  if (take_null(r, st)) return st;
  if (auto o = open_array(r, "a sequence of struct RObj"); !o) return o;
  while (true) {
    auto more = next(r);
    if (!more) return tl::unexpected(more.error());
    if (!*more) return {};
    auto child = robj_read(r);
    // The child's error already has the "invalid RObj" form, so it is passed on without another
    // wrapping.
    if (!child) return tl::unexpected(child.error());
    out.push_back(std::move(*child));
  }
}

// The order is a contract: an entry's index selects the case in read_field, the bit in `seen` and
// the position in the array form. Change it only together with read_field.
constexpr std::array<std::string_view, 10> kKeys = {"req", "p1", "p2", "p3", "p4",
                                                     "p5", "p6", "Token", "UserId", "Email"};

qim::Result<void> read_field(JsonReader& r, std::size_t index, RObj& o) {
  switch (index) {
    case 0: return read_text(r, o.req);
    case 1: return read_text(r, o.p1);
    case 2: return read_text(r, o.p2);
    case 3: return read_list(r, o.p3);
    case 4: return read_table(r, o.p4);
    case 5: return read_tables(r, o.p5);
    case 6: return read_nested(r, o.p6);
    case 7: return read_optional_text(r, o.token);
    case 8: return read_optional_text(r, o.user_id);
    // Stands for index 9, "Email"; robj_read makes sure the index is below kKeys.size() before
    // calling.
    default: return read_optional_text(r, o.email);
  }
}

}  // namespace

void RObj::write_json(std::string& out) const {
  out += "{\"req\":";
  append_json_string(out, req);
  out += ",\"p1\":";
  append_json_string(out, p1);
  out += ",\"p2\":";
  append_json_string(out, p2);
  out += ",\"p3\":";
  append_json_string_list(out, p3);
  out += ",\"p4\":";
  append_json_string_table(out, p4);
  out += ",\"p5\":[";
  for (std::size_t i = 0; i < p5.size(); ++i) {
    if (i) out += ',';
    append_json_string_table(out, p5[i]);
  }
  out += "],\"p6\":[";
  for (std::size_t i = 0; i < p6.size(); ++i) {
    if (i) out += ',';
    p6[i].write_json(out);
  }
  out += ']';
  // An absent optional is left out rather than written as null or "", so reading the text back
  // leaves it absent again.
  if (token) {
    out += ",\"Token\":";
    append_json_string(out, *token);
  }
  if (user_id) {
    out += ",\"UserId\":";
    append_json_string(out, *user_id);
  }
  if (email) {
    out += ",\"Email\":";
    append_json_string(out, *email);
  }
  out += '}';
}

bool RObj::equals(const RObj& o) const {
  return req == o.req && p1 == o.p1 && p2 == o.p2 && p3 == o.p3 && p4 == o.p4 && p5 == o.p5 &&
         p6.size() == o.p6.size() &&
         [&] {
           // The size comparison before this lambda must stay first: it short-circuits, which
           // keeps o.p6[i] in range.
           for (std::size_t i = 0; i < p6.size(); ++i) {
             if (!p6[i].equals(o.p6[i])) return false;
           }
           return true;
         }() &&
         token == o.token && user_id == o.user_id && email == o.email;
}

qim::Result<std::string> robj_encode(const RObj& envelope) {
  std::string out;
  // Only a starting capacity; longer envelopes grow the string.
  out.reserve(128);
  envelope.write_json(out);
  return out;
}

// Leaves the reader just behind the envelope, so a record that embeds one can read on. Slots not
// supplied keep their defaults: {} is an empty envelope and ["X"] sets only req.
qim::Result<RObj> robj_read(JsonReader& r) {
  auto k = r.peek();
  if (!k) return pass(k.error());
  RObj o;
  if (*k == K::Object) {
    if (auto b = r.begin_object(); !b) return pass(b.error());
    // One bit for each kKeys index: "p2" has index 2 and sets bit value 4, so a second "p2" finds
    // it set and fails.
    unsigned seen = 0;
    while (true) {
      auto key = r.next_key();
      if (!key) return pass(key.error());
      if (!*key) break;
      std::size_t index = kKeys.size();
      for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == **key) index = i;
      }
      if (index == kKeys.size()) {
        // The unknown member's value must be consumed, or next_key would start in front of it.
        // Names match by exact case, so "token" is skipped as unknown, and repeated unknown names
        // are accepted.
        if (auto s = r.skip_value(); !s) return pass(s.error());
        continue;
      }
      if (seen & (1u << index)) return invalid("duplicate field `" + **key + "`");
      seen |= 1u << index;
      if (auto f = read_field(r, index, o); !f) return tl::unexpected(f.error());
    }
    return o;
  }
  if (*k == K::Array) {
    if (auto b = r.begin_array(); !b) return pass(b.error());
    for (std::size_t index = 0;; ++index) {
      auto more = next(r);
      if (!more) return tl::unexpected(more.error());
      if (!*more) break;
      // Reached with index 10 only when an eleventh element follows; a shorter array ends at the
      // break above.
      if (index >= kKeys.size()) return invalid("invalid length, expected struct RObj with 10 elements");
      if (auto f = read_field(r, index, o); !f) return tl::unexpected(f.error());
    }
    return o;
  }
  return invalid_type(r, "struct RObj");
}

qim::Result<RObj> robj_decode(std::string_view bytes) {
  JsonReader reader(bytes);
  auto o = robj_read(reader);
  if (!o) return qim::fail("failed to decode RObj from JSON", std::nullopt, o.error().cause);
  // robj_read stops after the envelope, so this check is what refuses a second value or stray text
  // behind it.
  if (auto end = reader.expect_end(); !end) {
    return qim::fail("failed to decode RObj from JSON", std::nullopt, end.error().cause);
  }
  return o;
}

}  // namespace qim_app_shared::core::kd_sockets
