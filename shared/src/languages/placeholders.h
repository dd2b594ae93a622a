#pragma once
// Filling the placeholders of a table text. The table writes them two ways:
// "{}" filled by the values in order, and a named "{error}", "{count}"…
// filled wherever it stands.

#include <initializer_list>
#include <string>
#include <string_view>

namespace qim_app_shared::languages {

/// Each argument in order replaces the first "{}" left; extra arguments
/// change nothing, and a pattern short of placeholders keeps what it has.
/// An argument is never searched for placeholders itself.
std::string fill_placeholders(std::string_view pattern, std::initializer_list<std::string_view> arguments);

/// `text` with every `placeholder` (a name in braces) replaced by `value`;
/// `value` is never searched again, and an empty placeholder changes nothing.
std::string fill_named_placeholder(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace qim_app_shared::languages
