/*
 * Reads the licence index linked into the program, checks it against the notices text linked
 * beside it, and keeps the result for the life of the process. Parsing watches for repeated keys
 * while the JSON is read, then turns each entry into a component and checks its spans. Readers may
 * therefore cut the notices at any stored span without checking again. The first fault found ends
 * the parse with a message, and for the carried index that is fatal.
 */
#include "shell/dialogs/about/licences/licence_index.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/fatal.h"

extern "C" {
// Only the addresses of these symbols matter: end minus start gives the length, so the texts need
// no closing zero.
extern const char tavik_licence_index_start[];
extern const char tavik_licence_index_end[];
extern const char tavik_licence_notices_start[];
extern const char tavik_licence_notices_end[];
}

namespace qim_app_shared::shell::dialogs::about::licences {
namespace {

using nlohmann::json;

// Also the order of the values in the array form; the first three are strings and the fourth is
// the list of spans.
constexpr std::array<const char*, 4> kKeys = {"name", "licence", "source", "notices"};

// UTF-8 continuation bytes have the form 10xxxxxx. For "é", bytes C3 A9, A9 & C0 gives 80, so no
// span may start or end between the two. A position at the very end of the text is not one, so a
// span may reach it.
bool continuation(std::string_view text, std::uint64_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

tl::expected<Component, std::string> component_of(const json& value, std::string_view notices) {
  std::array<const json*, 4> fields{};
  if (value.is_object()) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      auto found = value.find(kKeys[i]);
      if (found == value.end()) return tl::unexpected(std::string("missing ") + kKeys[i]);
      fields[i] = &*found;
    }
  } else if (value.is_array() && value.size() == kKeys.size()) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) fields[i] = &value[i];
  } else {
    return tl::unexpected(std::string("an entry is neither an object nor four values"));
  }
  Component c;
  std::array<std::string*, 3> texts = {&c.name, &c.licence, &c.source};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!fields[i]->is_string()) return tl::unexpected(std::string(kKeys[i]) + " is not a string");
    *texts[i] = fields[i]->get<std::string>();
  }
  if (!fields[3]->is_array()) return tl::unexpected(std::string("notices is not an array"));
  for (const json& span : *fields[3]) {
    // Numbers such as -1 or 2.0 are not unsigned integers to the JSON library and are refused
    // here.
    if (!span.is_array() || span.size() != 2 || !span[0].is_number_unsigned() || !span[1].is_number_unsigned()) {
      return tl::unexpected(std::string("a span is not two non-negative integers"));
    }
    const auto offset = span[0].get<std::uint64_t>();
    const auto length = span[1].get<std::uint64_t>();
    // The offset is tested first so that the subtraction cannot wrap, and offset + length is not
    // formed before both are known to fit. With 10 bytes of notices and offset 8, length 2 passes
    // and length 3 is refused.
    if (offset > notices.size() || length > notices.size() - offset) {
      return tl::unexpected(std::string("a span reaches past the notices"));
    }
    if (continuation(notices, offset) || continuation(notices, offset + length)) {
      return tl::unexpected(std::string("a span splits a character"));
    }
    c.notices.emplace_back(offset, length);
  }
  return c;
}

}  // namespace

tl::expected<std::vector<Component>, std::string> licences_parse_index(std::string_view index, std::string_view notices) {
  bool repeated = false;
  // One set of counters per entry object, because every component repeats the same four keys.
  std::vector<std::array<int, 4>> seen;
  const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    // The outer array is depth 0, so an entry object starts at depth 1 and its keys arrive at
    // depth 2.
    if (event == json::parse_event_t::object_start && depth == 1) seen.push_back({});
    if (event == json::parse_event_t::key && depth == 2 && !seen.empty()) {
      for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (parsed == kKeys[i] && ++seen.back()[i] > 1) repeated = true;
      }
    }
    return true;
  };
  // The last argument turns exceptions off; bad input gives a discarded value instead.
  json value = json::parse(index.begin(), index.end(), watch, false);
  if (value.is_discarded()) return tl::unexpected(std::string("not one JSON value"));
  if (repeated) return tl::unexpected(std::string("a repeated key"));
  if (!value.is_array()) return tl::unexpected(std::string("not an array"));
  std::vector<Component> out;
  out.reserve(value.size());
  for (const json& entry : value) {
    auto c = component_of(entry, notices);
    // One bad entry fails the whole index; no partial list is returned.
    if (!c) return tl::unexpected(c.error());
    out.push_back(std::move(*c));
  }
  return out;
}

std::string_view carried_licence_index() {
  return {tavik_licence_index_start, static_cast<std::size_t>(tavik_licence_index_end - tavik_licence_index_start)};
}

std::string_view carried_licence_notices() {
  return {tavik_licence_notices_start,
          static_cast<std::size_t>(tavik_licence_notices_end - tavik_licence_notices_start)};
}

const std::vector<Component>& licence_index() {
  static std::once_flag once;
  static std::vector<Component> index;
  // Callers that arrive together wait until the first has filled the list. It is not changed
  // afterwards, so the returned reference can be kept and read without a lock.
  std::call_once(once, [] {
    auto parsed = licences_parse_index(carried_licence_index(), carried_licence_notices());
    if (!parsed) qim::fatal("generated licence index: " + parsed.error());
    index = std::move(*parsed);
  });
  return index;
}

std::string licence_search_key(const Component& component) {
  std::string key = component.name + " " + component.licence;
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // UTF-8 text can be where char is signed.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return key;
}

}  // namespace qim_app_shared::shell::dialogs::about::licences
