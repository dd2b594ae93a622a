#include "core/kdSockets/json_reader.h"

#include <string>

#include "base/utf8.h"

namespace qim_app_shared::core::kd_sockets {

const char* json_kind_name(JsonReader::Kind kind) {
  switch (kind) {
    case JsonReader::Kind::Object: return "object";
    case JsonReader::Kind::Array: return "array";
    case JsonReader::Kind::String: return "string";
    case JsonReader::Kind::Number: return "number";
    case JsonReader::Kind::True:
    case JsonReader::Kind::False: return "boolean";
    case JsonReader::Kind::Null: return "null";
  }
  return "value";
}

JsonReader::JsonReader(std::string_view text, std::size_t max_depth)
    : m_text(text), m_max_depth(max_depth) {}

tl::unexpected<qim::Error> JsonReader::error(std::string what) const {
  return qim::fail("invalid JSON", std::nullopt,
                   what + " at byte " + std::to_string(m_pos));
}

void JsonReader::skip_ws() {
  while (m_pos < m_text.size()) {
    char c = m_text[m_pos];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++m_pos;
    } else {
      break;
    }
  }
}

qim::Result<JsonReader::Kind> JsonReader::peek() {
  skip_ws();
  if (m_pos >= m_text.size()) return error("unexpected end of text");
  switch (m_text[m_pos]) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't': return Kind::True;
    case 'f': return Kind::False;
    case 'n': return Kind::Null;
    default: break;
  }
  char c = m_text[m_pos];
  if (c == '-' || (c >= '0' && c <= '9')) return Kind::Number;
  return error(std::string("unexpected character '") + c + "'");
}

qim::Result<void> JsonReader::open(char c, bool object) {
  skip_ws();
  if (m_pos >= m_text.size() || m_text[m_pos] != c) {
    return error(object ? "expected an object" : "expected an array");
  }
  // The outermost container is level 1; refusing level max_depth keeps a
  // hostile reply from driving recursion in every consumer of the reader.
  if (m_stack.size() + 1 >= m_max_depth) return error("nesting too deep");
  ++m_pos;
  m_stack.push_back({object, true});
  return {};
}

qim::Result<void> JsonReader::begin_object() { return open('{', true); }
qim::Result<void> JsonReader::begin_array() { return open('[', false); }

qim::Result<std::optional<std::string>> JsonReader::next_key() {
  if (m_stack.empty() || !m_stack.back().object) return error("not inside an object");
  skip_ws();
  if (m_pos >= m_text.size()) return error("unexpected end of text");
  Frame& f = m_stack.back();
  if (m_text[m_pos] == '}') {
    ++m_pos;
    m_stack.pop_back();
    return std::optional<std::string>{};
  }
  if (!f.first) {
    if (m_text[m_pos] != ',') return error("expected ',' or '}'");
    ++m_pos;
    skip_ws();
  }
  f.first = false;
  if (m_pos >= m_text.size() || m_text[m_pos] != '"') return error("expected a key");
  auto key = parse_string();
  if (!key) return tl::unexpected(key.error());
  skip_ws();
  if (m_pos >= m_text.size() || m_text[m_pos] != ':') return error("expected ':'");
  ++m_pos;
  return std::optional<std::string>(std::move(*key));
}

qim::Result<bool> JsonReader::next_element() {
  if (m_stack.empty() || m_stack.back().object) return error("not inside an array");
  skip_ws();
  if (m_pos >= m_text.size()) return error("unexpected end of text");
  Frame& f = m_stack.back();
  if (m_text[m_pos] == ']') {
    ++m_pos;
    m_stack.pop_back();
    return false;
  }
  if (!f.first) {
    if (m_text[m_pos] != ',') return error("expected ',' or ']'");
    ++m_pos;
    skip_ws();
    // "[1,]" must not pass as a one-element array.
    if (m_pos < m_text.size() && m_text[m_pos] == ']') return error("trailing comma");
  }
  f.first = false;
  return true;
}

qim::Result<unsigned> JsonReader::parse_hex4() {
  if (m_pos + 4 > m_text.size()) return error("short \\u escape");
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = m_text[m_pos++];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
    else return error("bad \\u escape");
  }
  return v;
}

qim::Result<std::string> JsonReader::parse_string() {
  // m_text[m_pos] == '"'
  ++m_pos;
  std::string out;
  std::size_t run = m_pos;
  auto flush = [&](std::size_t end) { out.append(m_text.substr(run, end - run)); };
  while (true) {
    if (m_pos >= m_text.size()) return error("unterminated string");
    unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
    if (c == '"') {
      flush(m_pos);
      ++m_pos;
      break;
    }
    if (c < 0x20) return error("control character in string");
    if (c == '\\') {
      flush(m_pos);
      ++m_pos;
      if (m_pos >= m_text.size()) return error("unterminated escape");
      char e = m_text[m_pos++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto hi = parse_hex4();
          if (!hi) return tl::unexpected(hi.error());
          char32_t cp = *hi;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return error("lone low surrogate");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_pos + 2 > m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u') {
              return error("high surrogate without low surrogate");
            }
            m_pos += 2;
            auto lo = parse_hex4();
            if (!lo) return tl::unexpected(lo.error());
            if (*lo < 0xDC00 || *lo > 0xDFFF) return error("high surrogate without low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
          }
          qim::utf8::append(out, cp);
          break;
        }
        default: return error("invalid escape");
      }
      run = m_pos;
      continue;
    }
    if (c < 0x80) {
      ++m_pos;
      continue;
    }
    std::size_t p = m_pos;
    if (!qim::utf8::decode(m_text, p)) return error("invalid UTF-8 in string");
    m_pos = p;
  }
  return out;
}

qim::Result<std::string> JsonReader::read_string() {
  auto k = peek();
  if (!k) return tl::unexpected(k.error());
  if (*k != Kind::String) return error(std::string("expected a string, found ") + json_kind_name(*k));
  return parse_string();
}

qim::Result<std::string> JsonReader::read_number() {
  auto k = peek();
  if (!k) return tl::unexpected(k.error());
  if (*k != Kind::Number) return error(std::string("expected a number, found ") + json_kind_name(*k));
  std::size_t start = m_pos;
  auto digit = [&](std::size_t i) { return i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; };
  if (m_text[m_pos] == '-') ++m_pos;
  if (!digit(m_pos)) return error("bad number");
  if (m_text[m_pos] == '0') {
    ++m_pos;
  } else {
    while (digit(m_pos)) ++m_pos;
  }
  if (m_pos < m_text.size() && m_text[m_pos] == '.') {
    ++m_pos;
    if (!digit(m_pos)) return error("bad number");
    while (digit(m_pos)) ++m_pos;
  }
  if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
    ++m_pos;
    if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
    if (!digit(m_pos)) return error("bad number");
    while (digit(m_pos)) ++m_pos;
  }
  return std::string(m_text.substr(start, m_pos - start));
}

qim::Result<bool> JsonReader::read_bool() {
  auto k = peek();
  if (!k) return tl::unexpected(k.error());
  if (*k == Kind::True && m_text.substr(m_pos, 4) == "true") {
    m_pos += 4;
    return true;
  }
  if (*k == Kind::False && m_text.substr(m_pos, 5) == "false") {
    m_pos += 5;
    return false;
  }
  return error(std::string("expected a boolean, found ") + json_kind_name(*k));
}

qim::Result<void> JsonReader::read_null() {
  auto k = peek();
  if (!k) return tl::unexpected(k.error());
  if (*k == Kind::Null && m_text.substr(m_pos, 4) == "null") {
    m_pos += 4;
    return {};
  }
  return error(std::string("expected null, found ") + json_kind_name(*k));
}

qim::Result<void> JsonReader::skip_value() {
  // Iterative, so a reader built without a depth limit skips values of any
  // nesting on the heap-held frame stack instead of the call stack.
  const std::size_t base = m_stack.size();
  do {
    if (m_stack.size() > base) {
      if (m_stack.back().object) {
        auto key = next_key();
        if (!key) return tl::unexpected(key.error());
        if (!*key) continue;
      } else {
        auto more = next_element();
        if (!more) return tl::unexpected(more.error());
        if (!*more) continue;
      }
    }
    auto k = peek();
    if (!k) return tl::unexpected(k.error());
    switch (*k) {
      case Kind::Object:
        if (auto r = begin_object(); !r) return r;
        break;
      case Kind::Array:
        if (auto r = begin_array(); !r) return r;
        break;
      case Kind::String:
        if (auto v = read_string(); !v) return tl::unexpected(v.error());
        break;
      case Kind::Number:
        if (auto v = read_number(); !v) return tl::unexpected(v.error());
        break;
      case Kind::True:
      case Kind::False:
        if (auto v = read_bool(); !v) return tl::unexpected(v.error());
        break;
      case Kind::Null:
        if (auto v = read_null(); !v) return v;
        break;
    }
  } while (m_stack.size() > base);
  return {};
}

qim::Result<void> JsonReader::expect_end() {
  skip_ws();
  if (m_pos != m_text.size()) return error("trailing characters after the value");
  return {};
}

}  // namespace qim_app_shared::core::kd_sockets
