#pragma once
// The licence index the build generates: every component of the program
// with its licence, where its source came from, and byte spans of the
// notices text holding its licence and notice texts. Parsed once, on first
// use; a bad index is a build fault and ends the program.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace qim_app_shared::shell::dialogs::about::licences {

struct Component {
  std::string name;
  std::string licence;
  std::string source;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> notices;  // offset, length

  bool operator==(const Component&) const = default;
};

/// Reads `index` strictly: an array of objects with exactly the four keys
/// (or arrays of the four values), every span inside `notices` on UTF-8
/// character boundaries. The error names what was wrong.
tl::expected<std::vector<Component>, std::string> licences_parse_index(std::string_view index, std::string_view notices);

/// The carried index text and notices text.
std::string_view carried_licence_index();
std::string_view carried_licence_notices();

/// The carried index, parsed on the first call.
const std::vector<Component>& licence_index();

/// What a row is found by: name and licence, lower-cased.
std::string licence_search_key(const Component& component);

}  // namespace qim_app_shared::shell::dialogs::about::licences
