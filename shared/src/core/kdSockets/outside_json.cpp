#include "core/kdSockets/outside_json.h"

#include <cstddef>
#include <string>

namespace qim_app_shared::core::kd_sockets {
namespace {

using json = nlohmann::json;

// Builds the tree as the library's plain parser does, refusing the text as
// a container opens at the limit, and shows each event to the caller's
// callback. The library's own callback parser is not used: at every closing
// brace it searches the enclosing container from its start for a dropped
// value, so an array of n objects cost n²/2 steps (300,000 empty objects,
// 900 KB, took minutes).
class LimitedBuilder {
 public:
  LimitedBuilder(json& root, const json::parser_callback_t& callback) : m_dom(root, false), m_callback(callback) {}

  bool null() { return value(nullptr) && m_dom.null(); }
  bool boolean(bool v) { return value(v) && m_dom.boolean(v); }
  bool number_integer(json::number_integer_t v) { return value(v) && m_dom.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value(v) && m_dom.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& text) {
    return value(v) && m_dom.number_float(v, text);
  }
  bool string(std::string& v) { return value(v) && m_dom.string(v); }
  bool binary(json::binary_t& v) { return m_dom.binary(v); }
  bool start_object(std::size_t length) {
    return open(json::parse_event_t::object_start) && m_dom.start_object(length);
  }
  bool key(std::string& name) {
    if (m_callback) {
      json parsed(name);
      if (!m_callback(m_depth, json::parse_event_t::key, parsed)) return false;
    }
    return m_dom.key(name);
  }
  bool end_object() { return close(json::parse_event_t::object_end) && m_dom.end_object(); }
  bool start_array(std::size_t length) { return open(json::parse_event_t::array_start) && m_dom.start_array(length); }
  bool end_array() { return close(json::parse_event_t::array_end) && m_dom.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return m_dom.parse_error(position, token, error);
  }

 private:
  bool tell(json::parse_event_t event, json parsed) { return !m_callback || m_callback(m_depth, event, parsed); }
  template <class T>
  bool value(const T& v) {
    return !m_callback || tell(json::parse_event_t::value, json(v));
  }
  bool open(json::parse_event_t event) {
    // `m_depth` counts the containers already open around this one.
    if (static_cast<std::size_t>(m_depth) + 1 >= kMaxJsonDepth) return false;
    if (!tell(event, json(json::value_t::discarded))) return false;
    ++m_depth;
    return true;
  }
  bool close(json::parse_event_t event) {
    --m_depth;
    return tell(event, json(json::value_t::discarded));
  }

  nlohmann::detail::json_sax_dom_parser<json> m_dom;
  const json::parser_callback_t& m_callback;
  int m_depth = 0;
};

}  // namespace

json parse_outside_json(std::string_view text, const json::parser_callback_t& callback) {
  json root;
  LimitedBuilder builder(root, callback);
  // Strict: text after the value refuses it. A refusal by the limit or the
  // callback ends the parse there, so a deep tree is never built.
  if (!json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true)) {
    return json(json::value_t::discarded);
  }
  return root;
}

json parse_outside_json(std::string_view text) { return parse_outside_json(text, nullptr); }

}  // namespace qim_app_shared::core::kd_sockets
