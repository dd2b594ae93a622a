#pragma once
// The one form of an address that errors, notices and logs may show.

#include <string>
#include <string_view>

namespace qim {

/// `url` without user-info, query and fragment, which can carry passwords
/// and tokens ("https://u:pw@host/p?t=1" gives "https://host/p").
std::string redact_url(std::string_view url);

}  // namespace qim
