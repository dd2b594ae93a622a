/*
 * Turns a split's Operation into JSON text and back, and keeps that text in the runtime's storage
 * under one key per owner. Writing goes through ObjectWriter, which fixes the order of members.
 * Reading parses the text, refuses repeated names and then takes each member through RecordReader,
 * stopping at the first fault. Loading and saving both refuse a record whose owner differs from
 * the caller's.
 */
#include "external_calendars/google_series/split_checkpoint.h"

#include <array>
#include <set>
#include <span>

#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/runtime_services.h"
#include "external_calendars/google_series/series_owner.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

constexpr const char* kStorageUnavailable = "Google change storage is unavailable";

// ---- writing -----------------------------------------------------------

struct ObjectWriter {
  // Holds the opening brace from the start, so a size above 1 means a member has been written and
  // a comma is due.
  std::string out = "{";
  // `json_text` is inserted as it stands and must already be valid JSON, so strings need dump()
  // first. Members keep the order of the calls: ("a", "1") then ("b", "null") ends as
  // {"a":1,"b":null}.
  void member(const char* name, const std::string& json_text) {
    if (out.size() > 1) out += ",";
    out += json(name).dump() + ":" + json_text;
  }
  std::string done() { return out + "}"; }
};

// An empty optional becomes null, which optional_value reads back as empty. An optional that holds
// JSON null therefore also comes back empty.
std::string optional_text(const std::optional<json>& value) { return value ? value->dump() : "null"; }

std::string move_text(const ExceptionMove& move) {
  ObjectWriter w;
  w.member("source_id", json(move.source_id).dump());
  w.member("original_start", move.original_start.dump());
  w.member("body", move.body.dump());
  if (move.target) {
    ObjectWriter t;
    t.member("id", json(move.target->id).dump());
    t.member("etag", json(move.target->etag).dump());
    t.member("patch", move.target->patch.dump());
    w.member("target", t.done());
  } else {
    // Written out as null so the member is present in each move; read_move treats null and a
    // missing target alike.
    w.member("target", "null");
  }
  return w.done();
}

// ---- reading -----------------------------------------------------------

// Reads members by name from an object, or by position from an array, and
// says which required one is missing or of the wrong kind.
class RecordReader {
 public:
  // Keeps a reference to `value` and a view of `names`, so both must outlive the reader.
  RecordReader(const json& value, std::span<const char* const> names, const char* what)
      : m_value(value), m_names(names), m_what(what) {}

  // An array may be shorter than the name list, its missing tail then counting as absent members,
  // but a longer one is refused because the extra elements have no name.
  qim::Result<void> shape() const {
    if (m_value.is_object()) return {};
    if (m_value.is_array() && m_value.size() <= m_names.size()) return {};
    return fail("is not an object");
  }
  // Null for a member that is absent.
  const json* find(const char* name) const {
    if (m_value.is_object()) {
      const auto it = m_value.find(name);
      return it == m_value.end() ? nullptr : &*it;
    }
    // The name's place in the list is the element's index: with {"id", "etag"}, "etag" in ["x",
    // "y"] finds "y", and in ["x"] finds nothing.
    for (std::size_t i = 0; i < m_names.size(); ++i)
      if (std::string_view(m_names[i]) == name) return i < m_value.size() ? &m_value[i] : nullptr;
    return nullptr;
  }
  // Checks presence only, so a JSON null passes. The pointer leads into the record being read and
  // lasts no longer than it.
  qim::Result<const json*> required(const char* name) const {
    const json* v = find(name);
    if (!v) return fail(std::string("has no ") + name);
    return v;
  }
  // `optional` excuses only an absent member, which reads as an empty string; a null or a number
  // still fails.
  qim::Result<std::string> string(const char* name, bool optional = false) const {
    const json* v = find(name);
    if (!v && optional) return std::string();
    if (!v) return fail(std::string("has no ") + name);
    if (!v->is_string()) return fail(std::string(name) + " is not a string");
    return v->get<std::string>();
  }
  qim::Result<bool> boolean(const char* name) const {
    auto v = required(name);
    if (!v) return tl::unexpected(v.error());
    if (!(*v)->is_boolean()) return fail(std::string(name) + " is not true or false");
    return (*v)->get<bool>();
  }
  // Accepts 3, but refuses -1 and 3.0, which the parser stores as signed and floating-point
  // numbers.
  qim::Result<std::uint64_t> count(const char* name) const {
    auto v = required(name);
    if (!v) return tl::unexpected(v.error());
    if (!(*v)->is_number_unsigned()) return fail(std::string(name) + " is not a whole number");
    return (*v)->get<std::uint64_t>();
  }
  std::optional<json> optional_value(const char* name) const {
    const json* v = find(name);
    if (!v || v->is_null()) return std::nullopt;
    return *v;
  }
  qim::Result<const json*> array(const char* name) const {
    auto v = required(name);
    if (!v) return tl::unexpected(v.error());
    if (!(*v)->is_array()) return fail(std::string(name) + " is not an array");
    return v;
  }
  // Returns the bare unexpected, which converts to whichever Result the caller returns. A move
  // without a body reads "Google split checkpoint is invalid: move has no body".
  tl::unexpected<qim::Error> fail(const std::string& what) const {
    return qim::fail(std::string("Google split checkpoint is invalid: ") + m_what + " " + what);
  }

 private:
  const json& m_value;
  std::span<const char* const> m_names;
  const char* m_what;
};

// The order gives the positions in array-shaped records, so moving a name changes what such a
// record means. operation_text spells the names out separately, and the two must be kept in step.
constexpr std::array<const char*, 21> kOperationNames{
    "request_key", "summary",      "original_summary", "boundary", "abandoned",      "owner",
    "account",     "calendar_id",  "operation_id",     "master_id", "master_etag",   "source_versions",
    "trim_patch",  "successor_body", "moves",          "retire",   "trimmed",        "successor",
    "next_exception", "next_retirement", "complete"};
constexpr std::array<const char*, 4> kMoveNames{"source_id", "original_start", "body", "target"};
constexpr std::array<const char*, 3> kTargetNames{"id", "etag", "patch"};
constexpr std::array<const char*, 2> kRetiredNames{"id", "etag"};

// Evaluates `expr` once and either moves its value into `target` or returns its error from the
// enclosing function. The do/while makes it a single statement.
#define TRY_ASSIGN(target, expr)                       \
  do {                                                 \
    auto _v = (expr);                                  \
    if (!_v) return tl::unexpected(_v.error());        \
    target = std::move(*_v);                           \
  } while (0)

qim::Result<ExceptionMove> read_move(const json& value) {
  RecordReader r(value, kMoveNames, "move");
  if (auto ok = r.shape(); !ok) return tl::unexpected(ok.error());
  ExceptionMove move;
  TRY_ASSIGN(move.source_id, r.string("source_id"));
  const json* v = nullptr;
  TRY_ASSIGN(v, r.required("original_start"));
  // Copied at once, because `v` is pointed at the next member right after.
  move.original_start = *v;
  TRY_ASSIGN(v, r.required("body"));
  move.body = *v;
  if (const auto target = r.optional_value("target")) {
    RecordReader t(*target, kTargetNames, "move target");
    if (auto ok = t.shape(); !ok) return tl::unexpected(ok.error());
    ExceptionTarget out;
    TRY_ASSIGN(out.id, t.string("id"));
    TRY_ASSIGN(out.etag, t.string("etag"));
    TRY_ASSIGN(v, t.required("patch"));
    // `v` points into the local `target`, which ends with this block, so the patch has to be
    // copied and not kept by pointer.
    out.patch = *v;
    move.target = std::move(out);
  }
  return move;
}

qim::Result<RetiredEvent> read_retired(const json& value) {
  RecordReader r(value, kRetiredNames, "retirement");
  if (auto ok = r.shape(); !ok) return tl::unexpected(ok.error());
  RetiredEvent out;
  TRY_ASSIGN(out.id, r.string("id"));
  TRY_ASSIGN(out.etag, r.string("etag"));
  return out;
}

qim::Result<Operation> read_record(const json& value) {
  RecordReader r(value, kOperationNames, "record");
  if (auto ok = r.shape(); !ok) return tl::unexpected(ok.error());
  Operation op;
  const json* v = nullptr;
  TRY_ASSIGN(op.request_key, r.string("request_key"));
  TRY_ASSIGN(op.summary, r.string("summary"));
  // The one string that may be absent; it then reads as empty instead of failing the record.
  TRY_ASSIGN(op.original_summary, r.string("original_summary", true));
  TRY_ASSIGN(v, r.required("boundary"));
  op.boundary = *v;
  TRY_ASSIGN(op.abandoned, r.boolean("abandoned"));
  TRY_ASSIGN(op.owner, r.string("owner"));
  TRY_ASSIGN(op.account, r.string("account"));
  TRY_ASSIGN(op.calendar_id, r.string("calendar_id"));
  TRY_ASSIGN(op.operation_id, r.string("operation_id"));
  TRY_ASSIGN(op.master_id, r.string("master_id"));
  TRY_ASSIGN(op.master_etag, r.string("master_etag"));
  TRY_ASSIGN(v, r.array("source_versions"));
  // Elements are copied as they are, without a check of their shape; only the surrounding array is
  // verified.
  op.source_versions.assign(v->begin(), v->end());
  TRY_ASSIGN(v, r.required("trim_patch"));
  op.trim_patch = *v;
  op.successor_body = r.optional_value("successor_body");
  TRY_ASSIGN(v, r.array("moves"));
  // One bad move fails the whole record, so a caller never receives an operation with part of its
  // moves.
  for (const auto& m : *v) {
    auto move = read_move(m);
    if (!move) return tl::unexpected(move.error());
    op.moves.push_back(std::move(*move));
  }
  TRY_ASSIGN(v, r.array("retire"));
  for (const auto& e : *v) {
    auto retired = read_retired(e);
    if (!retired) return tl::unexpected(retired.error());
    op.retire.push_back(std::move(*retired));
  }
  TRY_ASSIGN(op.trimmed, r.boolean("trimmed"));
  op.successor = r.optional_value("successor");
  TRY_ASSIGN(op.next_exception, r.count("next_exception"));
  TRY_ASSIGN(op.next_retirement, r.count("next_retirement"));
  TRY_ASSIGN(op.complete, r.boolean("complete"));
  return op;
}

#undef TRY_ASSIGN

}  // namespace

// Writes the members in a fixed order, so equal operations give equal text. Each name must match
// the one read_record asks for, or the text cannot be read back in full.
std::string operation_text(const Operation& op) {
  ObjectWriter w;
  w.member("request_key", json(op.request_key).dump());
  w.member("summary", json(op.summary).dump());
  w.member("original_summary", json(op.original_summary).dump());
  w.member("boundary", op.boundary.dump());
  w.member("abandoned", op.abandoned ? "true" : "false");
  w.member("owner", json(op.owner).dump());
  w.member("account", json(op.account).dump());
  w.member("calendar_id", json(op.calendar_id).dump());
  w.member("operation_id", json(op.operation_id).dump());
  w.member("master_id", json(op.master_id).dump());
  w.member("master_etag", json(op.master_etag).dump());
  w.member("source_versions", json(op.source_versions).dump());
  w.member("trim_patch", op.trim_patch.dump());
  w.member("successor_body", optional_text(op.successor_body));
  std::string moves = "[";
  // The comma goes before every element but the first, so an empty list gives "[]".
  for (std::size_t i = 0; i < op.moves.size(); ++i) moves += (i ? "," : "") + move_text(op.moves[i]);
  w.member("moves", moves + "]");
  std::string retire = "[";
  for (std::size_t i = 0; i < op.retire.size(); ++i) {
    ObjectWriter e;
    e.member("id", json(op.retire[i].id).dump());
    e.member("etag", json(op.retire[i].etag).dump());
    retire += (i ? "," : "") + e.done();
  }
  w.member("retire", retire + "]");
  w.member("trimmed", op.trimmed ? "true" : "false");
  w.member("successor", optional_text(op.successor));
  w.member("next_exception", std::to_string(op.next_exception));
  w.member("next_retirement", std::to_string(op.next_retirement));
  w.member("complete", op.complete ? "true" : "false");
  return w.done();
}

qim::Result<Operation> read_operation(std::string_view text) {
  // The reader keeps the last of two equal names, so repeats are caught as
  // they stream past, one name set per open object. Nesting is refused by
  // the outside-JSON reader as it opens, before a deep tree is built.
  std::vector<std::set<std::string>> names;
  // Only the first repeated name is kept, for the message; parsing runs on to the end.
  std::optional<std::string> problem;
  const auto watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        // Each object gets its own set, so {"a":{"id":1},"b":{"id":2}} passes while
        // {"id":1,"id":2} is reported as repeating id.
        names.emplace_back();
        break;
      case json::parse_event_t::object_end:
        names.pop_back();
        break;
      case json::parse_event_t::key:
        if (!names.back().insert(parsed.get<std::string>()).second && !problem)
          problem = "repeats the member " + parsed.get<std::string>();
        break;
      default:
        break;
    }
    // Returning true keeps the parsed value; false would drop it from the result.
    return true;
  };
  const json value = core::kd_sockets::parse_outside_json(text, watch);
  // Tested before `problem`, so broken text that also repeats a name is reported as invalid JSON.
  if (value.is_discarded()) return qim::fail("Google split checkpoint is not valid JSON or is nested too deeply");
  if (problem) return qim::fail("Google split checkpoint " + *problem);
  return read_record(value);
}

// Owner "u1" gives "tavikcal.google-series.v1.u1". Changing the prefix would leave checkpoints
// already stored under the old key unfound.
std::string checkpoint_key(const std::string& owner) { return "tavikcal.google-series.v1." + owner; }

// Success may still hold an empty optional, which load_series_checkpoint takes to mean that there
// is no checkpoint.
qim::Result<std::optional<std::string>> read_stored_checkpoint(const std::string& owner) {
  // With the same owner passed twice, the comparison of owners holds by itself and what remains is
  // the check of the signed-in account.
  if (auto same = check_change_owner(owner, owner); !same) return tl::unexpected(same.error());
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail(kStorageUnavailable);
  return services->storage->read(checkpoint_key(owner));
}

// The owner inside the text is compared as well, because the storage key alone does not prove
// whose operation the text describes.
qim::Result<Operation> read_owned_operation(const std::string& owner, std::string_view text) {
  auto record = read_operation(text);
  if (!record) return tl::unexpected(record.error());
  if (record->owner != owner) return qim::fail("Google change belongs to another account");
  return record;
}

// Keeps "nothing stored" apart from failure: the first is an empty optional, while unreadable text
// or a foreign owner is an error.
qim::Result<std::optional<Operation>> load_series_checkpoint(const std::string& owner) {
  auto bytes = read_stored_checkpoint(owner);
  if (!bytes) return tl::unexpected(bytes.error());
  if (!*bytes) return std::optional<Operation>();
  auto record = read_owned_operation(owner, **bytes);
  if (!record) return tl::unexpected(record.error());
  return std::optional<Operation>(std::move(*record));
}

qim::Result<void> save_series_checkpoint(const std::string& owner, const Operation& operation) {
  // Checked before storage is touched, so an operation cannot be filed under another owner's key,
  // where read_owned_operation would refuse it.
  if (operation.owner != owner) return qim::fail("Google change belongs to another account");
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail(kStorageUnavailable);
  return services->storage->write(checkpoint_key(owner), operation_text(operation));
}

}  // namespace qim_app_shared::external_calendars::google_series
