#pragma once
// A strict pull reader for JSON text. Stored records and service replies are
// read field by field with it, so duplicate keys, nulls where text belongs,
// excess nesting and trailing bytes can be refused precisely. No comments,
// trailing commas or single quotes; strings must be valid UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_depth.h"

namespace qim_app_shared::core::kd_sockets {

class JsonReader {
 public:
  enum class Kind { Object, Array, String, Number, True, False, Null };

  /// Opening the `max_depth`th level of braces and brackets fails.
  explicit JsonReader(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

  /// Kind of the next value (skips white space, consumes nothing); fails at
  /// the end of the text or on a byte that cannot start a value.
  qim::Result<Kind> peek();
  qim::Result<void> begin_object();
  /// The next member's key (the colon is consumed), or nullopt once the
  /// object's closing brace has been consumed.
  qim::Result<std::optional<std::string>> next_key();
  qim::Result<void> begin_array();
  /// True when another element follows, false once the closing bracket has
  /// been consumed.
  qim::Result<bool> next_element();
  qim::Result<std::string> read_string();
  /// The number's text as written (grammar-checked).
  qim::Result<std::string> read_number();
  qim::Result<bool> read_bool();
  qim::Result<void> read_null();
  /// Skips one whole value of any kind (nesting limits still apply).
  qim::Result<void> skip_value();
  /// Succeeds when only JSON white space remains.
  qim::Result<void> expect_end();

  std::size_t position() const { return m_pos; }
  /// The whole text being read, so a caller can keep a value's exact bytes.
  std::string_view text() const { return m_text; }

 private:
  struct Frame {
    bool object;
    bool first;
  };
  void skip_ws();
  qim::Result<void> open(char c, bool object);
  tl::unexpected<qim::Error> error(std::string what) const;
  qim::Result<std::string> parse_string();
  qim::Result<unsigned> parse_hex4();

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::size_t m_max_depth;
  std::vector<Frame> m_stack;
};

/// Kind name used in error causes ("string", "null", ...).
const char* json_kind_name(JsonReader::Kind kind);

}  // namespace qim_app_shared::core::kd_sockets
