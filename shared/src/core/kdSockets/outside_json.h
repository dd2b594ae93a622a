#pragma once
// The one way a JSON tree is built from text that came from outside the
// program: service replies, realtime frames, import pages and what was
// stored from them. Nesting is limited as the strict reader limits it, so no
// copy, comparison or printing of the tree can recurse past that depth.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/kdSockets/json_depth.h"

namespace qim_app_shared::core::kd_sockets {

/// The text's tree, or a discarded value when the text is not one JSON value
/// or nests as deep as kMaxJsonDepth.
nlohmann::json parse_outside_json(std::string_view text);

/// The same, with the caller's own callback run for every parse event first,
/// given the key's name, the value, or (for a container's start and end) a
/// discarded value. It refuses the text by returning false or by throwing.
nlohmann::json parse_outside_json(std::string_view text, const nlohmann::json::parser_callback_t& callback);

}  // namespace qim_app_shared::core::kd_sockets
