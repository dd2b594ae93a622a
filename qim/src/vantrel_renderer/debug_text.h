#pragma once
// Text in its quoted debug form for log lines: double quotes around it, a
// backslash before quotes and backslashes, control characters escaped.

#include <string>
#include <string_view>

namespace qim::vantrel_renderer {

std::string debug_quoted(std::string_view text);

}  // namespace qim::vantrel_renderer
