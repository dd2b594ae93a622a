/*
 * Converts a pending edit to JSON and back. The writer produces an object; the reader looks at the
 * first value's kind and takes either an array, where position decides the field, or an object,
 * where the key does. Both branches share the same helpers for texts, handle and version, and both
 * stop at the first error. The caller gets a complete edit or an error, not a partly filled one.
 */
#include "core/public_identity/pending_edit.h"

#include <set>

#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::public_identity {
namespace {

namespace ks = kd_sockets;
using Kind = ks::JsonReader::Kind;

qim::Result<std::int64_t> read_version(ks::JsonReader& r) {
  auto number = r.read_number();
  if (!number) return tl::unexpected(number.error());
  // The number arrives as text and is converted here, so a JSON number that is no 64-bit integer,
  // such as 1.5, is an error and is not rounded.
  auto value = ks::parse_signed_decimal(*number);
  if (!value) return qim::fail("pending public identity version is not an integer");
  return *value;
}

qim::Result<std::optional<std::string>> read_handle(ks::JsonReader& r) {
  auto kind = r.peek();
  if (!kind) return tl::unexpected(kind.error());
  // The null has to be consumed as well as recognised, or the reader would still stand on it when
  // the next element or key is asked for.
  if (*kind == Kind::Null) {
    if (auto n = r.read_null(); !n) return tl::unexpected(n.error());
    return std::optional<std::string>{};
  }
  auto text = r.read_string();
  if (!text) return tl::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

}  // namespace

std::string pending_edit_to_json(const PendingEdit& e) {
  std::string out = "{\"user_uuid\":";
  ks::append_json_string(out, e.user_uuid);
  out += ",\"api\":";
  ks::append_json_string(out, e.api);
  out += ",\"display_name\":";
  ks::append_json_string(out, e.display_name);
  out += ",\"handle\":";
  // The key is written even without a handle, so an edit of the display name alone reads
  // "handle":null.
  if (e.handle) {
    ks::append_json_string(out, *e.handle);
  } else {
    out += "null";
  }
  out += ",\"version\":" + std::to_string(e.version) + ",\"request_uuid\":";
  ks::append_json_string(out, e.request_uuid);
  out += "}";
  return out;
}

qim::Result<PendingEdit> pending_edit_from_json(std::string_view json) {
  ks::JsonReader r(json);
  auto kind = r.peek();
  if (!kind) return tl::unexpected(kind.error());
  PendingEdit e;
  // The field is assigned after a successful read and the reader's error is passed on unchanged.
  auto text_into = [&](std::string& field) -> qim::Result<void> {
    auto text = r.read_string();
    if (!text) return tl::unexpected(text.error());
    field = std::move(*text);
    return {};
  };
  if (*kind == Kind::Array) {
    if (auto b = r.begin_array(); !b) return tl::unexpected(b.error());
    // Position is the only guide to meaning here, so the order must stay that of the struct:
    // user_uuid, api, display_name, handle, version, request_uuid. All six must be present; an
    // absent handle needs an explicit null at index 3.
    for (int i = 0; i < 6; ++i) {
      auto more = r.next_element();
      if (!more) return tl::unexpected(more.error());
      if (!*more) return qim::fail("pending public identity edit is incomplete");
      qim::Result<void> read;
      switch (i) {
        case 0: read = text_into(e.user_uuid); break;
        case 1: read = text_into(e.api); break;
        case 2: read = text_into(e.display_name); break;
        case 3: {
          auto h = read_handle(r);
          if (!h) return tl::unexpected(h.error());
          e.handle = std::move(*h);
          break;
        }
        case 4: {
          auto v = read_version(r);
          if (!v) return tl::unexpected(v.error());
          e.version = *v;
          break;
        }
        default: read = text_into(e.request_uuid);
      }
      // The handle and version cases return their own errors and leave `read` at its default,
      // which counts as success.
      if (!read) return tl::unexpected(read.error());
    }
    // The seventh request must report the end of the array. It also moves the reader past the
    // closing bracket, which expect_end below relies on.
    auto end = r.next_element();
    if (!end) return tl::unexpected(end.error());
    if (*end) return qim::fail("pending public identity edit has extra values");
  } else {
    if (auto b = r.begin_object(); !b) return tl::unexpected(b.error());
    // Records which known keys have appeared, for both the duplicate check and the required-field
    // check.
    std::set<std::string> seen;
    while (true) {
      auto key = r.next_key();
      if (!key) return tl::unexpected(key.error());
      if (!*key) break;
      const std::string& k = **key;
      const bool known = k == "user_uuid" || k == "api" || k == "display_name" || k == "handle" ||
                         k == "version" || k == "request_uuid";
      if (!known) {
        // The value of an unknown key must be read past, or the next next_key would start in the
        // middle of it. Unknown keys are not recorded, so they may repeat.
        if (auto s = r.skip_value(); !s) return tl::unexpected(s.error());
        continue;
      }
      if (!seen.insert(k).second) return qim::fail("duplicate field `" + k + "`");
      qim::Result<void> read;
      if (k == "user_uuid") read = text_into(e.user_uuid);
      else if (k == "api") read = text_into(e.api);
      else if (k == "display_name") read = text_into(e.display_name);
      else if (k == "request_uuid") read = text_into(e.request_uuid);
      else if (k == "handle") {
        auto h = read_handle(r);
        if (!h) return tl::unexpected(h.error());
        e.handle = std::move(*h);
      } else {
        auto v = read_version(r);
        if (!v) return tl::unexpected(v.error());
        e.version = *v;
      }
      if (!read) return tl::unexpected(read.error());
    }
    // The handle is not in this list: without its key, e.handle stays empty, the same result as an
    // explicit null.
    for (const char* required : {"user_uuid", "api", "display_name", "version", "request_uuid"}) {
      if (!seen.count(required)) return qim::fail(std::string("missing field `") + required + "`");
    }
  }
  // Anything after the closing bracket or brace makes the whole record unreadable.
  if (auto end = r.expect_end(); !end) return tl::unexpected(end.error());
  return e;
}

}  // namespace qim_app_shared::core::public_identity
