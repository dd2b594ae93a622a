/*
 * Reads JSON from a pull reader into typed destinations, driven by tables of MemberRule.
 * read_record matches object keys or array positions to the rules, read_member settles nulls, and
 * the rule's own reader, usually one made by into, stores the value. Errors of the reader and of
 * the number parser all become malformed(), so callers learn that a text failed but not where.
 * Members are stored as they are met, so a record that fails late has already changed its earlier
 * destinations.
 */
#include "core/wellbeing/json_fields.h"

#include <charconv>

namespace qim_app_shared::core::wellbeing {
namespace {

using Reader = std::function<qim::Result<void>(JsonReader&)>;

qim::Result<void> read_member(JsonReader& r, const MemberRule& m) {
  auto k = r.peek();
  if (!k) return malformed();
  if (*k == JsonReader::Kind::Null) {
    // With Null::Default the null is consumed and the rule's reader is not called, so the
    // destination keeps the value it had before.
    if (m.null == Null::Fails || !r.read_null()) return malformed();
    return {};
  }
  if (!m.read(r)) return malformed();
  return {};
}

// Integer text as JSON wrote it: digits with an optional minus, never a
// fraction or exponent, even for whole values.
bool integral(const std::string& text) { return text.find_first_of(".eE") == std::string::npos; }

}  // namespace

tl::unexpected<qim::Error> malformed() { return qim::fail("malformed wellbeing record"); }

qim::Result<void> read_record(JsonReader& r, std::span<const MemberRule> members) {
  auto k = r.peek();
  if (!k) return malformed();
  std::vector<bool> seen(members.size(), false);
  if (*k == JsonReader::Kind::Object) {
    if (!r.begin_object()) return malformed();
    for (;;) {
      auto key = r.next_key();
      if (!key) return malformed();
      if (!*key) break;
      std::size_t i = 0;
      while (i < members.size() && members[i].name != **key) ++i;
      // The search ran off the table, so the name is unknown; its value must still be skipped, or
      // the reader would not stand at the next key.
      if (i == members.size()) {
        if (!r.skip_value()) return malformed();
        continue;
      }
      if (seen[i]) return malformed();
      seen[i] = true;
      if (!read_member(r, members[i])) return malformed();
    }
  } else if (*k == JsonReader::Kind::Array) {
    if (!r.begin_array()) return malformed();
    std::size_t i = 0;
    for (;;) {
      auto more = r.next_element();
      if (!more) return malformed();
      if (!*more) break;
      // An array may be shorter than the table but not longer: with three members a fourth element
      // fails, while after two elements the third member falls to its absent rule below.
      if (i == members.size()) return malformed();
      seen[i] = true;
      if (!read_member(r, members[i])) return malformed();
      ++i;
    }
  } else {
    return malformed();
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!seen[i] && members[i].absent == Absent::Fails) return malformed();
  }
  return {};
}

std::optional<std::size_t> peek_array_length(const JsonReader& reader) {
  JsonReader r = reader;
  if (!r.begin_array()) return std::nullopt;
  std::size_t n = 0;
  for (;;) {
    auto more = r.next_element();
    if (!more) return std::nullopt;
    if (!*more) return n;
    // A nested value counts once, whatever it holds: [[1,2],3] gives 2.
    if (!r.skip_value()) return std::nullopt;
    ++n;
  }
}

std::optional<JsonReader::Kind> json_text_kind(std::string_view text) {
  JsonReader r(text);
  auto k = r.peek();
  // The kind alone would be known after the peek; walking on to the end is what turns down a
  // broken value or a second one, as in "{} {}".
  if (!k || !r.skip_value() || !r.expect_end()) return std::nullopt;
  return *k;
}

qim::Result<void> read_whole_object(std::string_view text, std::span<const MemberRule> members) {
  // The kind is checked first because read_record would also accept the array form. The text is
  // therefore walked twice.
  if (json_text_kind(text) != JsonReader::Kind::Object) return malformed();
  return read_whole(text, [&](JsonReader& r) { return read_record(r, members); });
}

qim::Result<void> read_whole(std::string_view text, const Reader& read) {
  JsonReader r(text);
  if (!read(r) || !r.expect_end()) return malformed();
  return {};
}

qim::Result<std::string> read_text(JsonReader& r) {
  auto s = r.read_string();
  if (!s) return malformed();
  return std::move(*s);
}

qim::Result<bool> read_flag(JsonReader& r) {
  auto b = r.read_bool();
  if (!b) return malformed();
  return *b;
}

qim::Result<std::int64_t> read_i64(JsonReader& r) {
  auto n = r.read_number();
  if (!n || !integral(*n)) return malformed();
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(n->data(), n->data() + n->size(), v);
  // A number beyond the range, such as 9223372036854775808, is reported through ec; the end test
  // demands that the whole text was used.
  if (ec != std::errc() || end != n->data() + n->size()) return malformed();
  return v;
}

qim::Result<std::uint64_t> read_u64(JsonReader& r) {
  auto n = r.read_number();
  // The sign is refused whatever follows it, so -0 fails here although read_i64 takes it as 0.
  if (!n || !integral(*n) || n->front() == '-') return malformed();
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(n->data(), n->data() + n->size(), v);
  if (ec != std::errc() || end != n->data() + n->size()) return malformed();
  return v;
}

qim::Result<double> read_real(JsonReader& r) {
  auto n = r.read_number();
  if (!n) return malformed();
  double v = 0;
  auto [end, ec] = std::from_chars(n->data(), n->data() + n->size(), v);
  // A number too large for a double, such as 1e400, fails instead of becoming infinity.
  if (ec != std::errc() || end != n->data() + n->size()) return malformed();
  return v;
}

qim::Result<std::string> read_raw_value(JsonReader& r) {
  // peek skips the white space, so the position is the value's first byte.
  if (!r.peek()) return malformed();
  const std::size_t start = r.position();
  if (!r.skip_value()) return malformed();
  // The slice between the two positions keeps escapes, inner white space and the spelling of
  // numbers, which decoding and writing again could change.
  return std::string(r.text().substr(start, r.position() - start));
}

qim::Result<void> read_array(JsonReader& r, const Reader& element) {
  if (!r.begin_array()) return malformed();
  for (;;) {
    auto more = r.next_element();
    if (!more) return malformed();
    if (!*more) return {};
    // The callback must consume exactly one element, since the loop goes straight on to ask for
    // the next.
    if (!element(r)) return malformed();
  }
}

qim::Result<std::vector<std::string>> read_text_list(JsonReader& r) {
  std::vector<std::string> out;
  auto ok = read_array(r, [&](JsonReader& e) -> qim::Result<void> {
    auto s = read_text(e);
    if (!s) return malformed();
    out.push_back(std::move(*s));
    return {};
  });
  if (!ok) return malformed();
  return out;
}

// Wraps a typed reader so that its result lands in out. The assignment comes after the success
// check, so a failed read leaves out unchanged. The returned function holds a reference to out,
// which must outlive it.
template <class T, class F>
static Reader bind(T& out, F read) {
  return [&out, read](JsonReader& r) -> qim::Result<void> {
    auto v = read(r);
    if (!v) return malformed();
    out = std::move(*v);
    return {};
  };
}

Reader into(std::string& out) { return bind(out, read_text); }
Reader into(std::optional<std::string>& out) { return bind(out, read_text); }
Reader into(bool& out) { return bind(out, read_flag); }
Reader into(std::optional<bool>& out) { return bind(out, read_flag); }
Reader into(std::int64_t& out) { return bind(out, read_i64); }
Reader into(std::uint64_t& out) { return bind(out, read_u64); }
Reader into(std::vector<std::string>& out) { return bind(out, read_text_list); }
// into_list appends to what the vector already holds, unlike the text list above, which is
// replaced as a whole.
Reader into(std::vector<std::int64_t>& out) { return into_list(out, read_i64); }

}  // namespace qim_app_shared::core::wellbeing
