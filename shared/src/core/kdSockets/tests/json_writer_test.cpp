// The JSON texts records are hashed by: every byte as it always was.

#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/json_writer.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

TEST(JsonWriter, EscapesExactlyTheQuoteTheBackslashAndTheControls) {
  // The control bytes are built with an explicit length of 3, since a plain literal would end at
  // its leading NUL and test an empty string. DEL and multi-byte UTF-8 are expected to pass
  // through unescaped.
  const struct {
    std::string text, json;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"\"quoted\"", R"("\"quoted\"")"},
      {"a\\b/c", R"("a\\b/c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"line\nend\n", R"("line\nend\n")"},
      {"\x7f \xc3\xa9 \xf0\x9f\x98\x80", "\"\x7f \xc3\xa9 \xf0\x9f\x98\x80\""},
  };
  for (const auto& c : cases) {
    // Starts non-empty to show that the writer appends to the text and does not replace it.
    std::string out = "x";
    append_json_string(out, c.text);
    EXPECT_EQ(out, "x" + c.json);
  }
  std::string list;
  append_json_string_table(list, {{"a"}, {"b", "c\""}});
  EXPECT_EQ(list, R"([["a"],["b","c\""]])");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
