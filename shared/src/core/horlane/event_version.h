#pragma once
// The version an event row carries rises by one with every write the
// services take; a client that wrote an event knows the version it now has.

#include <string>
#include <string_view>

namespace qim_app_shared::core::horlane {

/// `version` read as a signed decimal (anything malformed or out of range
/// counts as 0), plus one.
std::string next_event_version_text(std::string_view version);

}  // namespace qim_app_shared::core::horlane
