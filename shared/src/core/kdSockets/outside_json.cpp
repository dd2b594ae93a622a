#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

using json = nlohmann::json;

struct TooDeep {};

}  // namespace

json parse_outside_json(std::string_view text, const json::parser_callback_t& callback) {
  // The parser itself keeps its open containers on the heap; only the finished
  // tree is walked recursively, so the text is refused before it is built.
  const json::parser_callback_t limited = [&](int depth, json::parse_event_t event, json& parsed) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    // `depth` counts the containers already open around this one.
    if (opens && static_cast<std::size_t>(depth) + 1 >= kMaxJsonDepth) throw TooDeep{};
    return callback ? callback(depth, event, parsed) : true;
  };
  try {
    return json::parse(text.begin(), text.end(), limited, false);
  } catch (const TooDeep&) {
    return json(json::value_t::discarded);
  }
}

json parse_outside_json(std::string_view text) { return parse_outside_json(text, nullptr); }

}  // namespace qim_app_shared::core::kd_sockets
