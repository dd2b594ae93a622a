#pragma once
// What a contact's picture frame shows while there is no picture: the
// initials of the name, so that the row never shows a blank square.

#include <string>
#include <string_view>

namespace qim_app_shared::pages::contacts {

/// The first letter of the name's first word and of its last word (one
/// letter for a one-word name), ASCII letters in upper case; a leading "@"
/// of a handle is skipped. Empty when the name holds no letter or digit.
std::string name_initials(std::string_view name);

}  // namespace qim_app_shared::pages::contacts
