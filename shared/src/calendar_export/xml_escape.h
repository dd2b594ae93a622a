#pragma once
// Text placed inside an SVG page: control characters dropped, markup
// characters written as entities.

#include <string>
#include <string_view>

namespace qim_app_shared::calendar_export {

/// Drops C0 and C1 controls (tab and line feed stay) and the two non-characters
/// U+FFFE and U+FFFF, which XML forbids, then writes & < > " ' as entities.
std::string xml_escape(std::string_view text);

}  // namespace qim_app_shared::calendar_export
