/*
 * Checks the text of the startup "remove" message, including its quoting and escaping, and how a
 * message is split into fixed-size, zero-terminated pieces.
 */
#include "platform/launcher_startup.h"

#include <gtest/gtest.h>

#include <string>

namespace qim::platform {
namespace {

TEST(LauncherStartup, TheRemoveMessageQuotesAnIdOnlyWhereItMust) {
  const struct {
    std::string id;
    std::string message;
  } cases[] = {
      {"gnome-shell-2081-host-tavikcal-1_TIME42", "remove: ID=gnome-shell-2081-host-tavikcal-1_TIME42"},
      {"id with space", R"(remove: ID="id with space")"},
      {R"(a"b)", R"(remove: ID="a\"b")"},
      {R"(a\b)", R"(remove: ID="a\\b")"},
      {"", R"(remove: ID="")"},
  };
  for (const auto& c : cases) EXPECT_EQ(startup_remove_message(c.id), c.message) << c.id;
}

TEST(LauncherStartup, TheMessageIsCutIntoTwentyBytePiecesEndingInAZeroByte) {
  // The lengths sit around the piece boundary: 19 bytes and the zero byte fill one piece exactly,
  // while 20 bytes need a second piece (20 / 20 + 1 = 2) just for the zero.
  for (std::size_t length : {0u, 1u, 18u, 19u, 20u, 21u, 39u, 40u, 77u}) {
    std::string message;
    for (std::size_t i = 0; i < length; ++i) message += static_cast<char>('a' + i % 26);
    const auto pieces = startup_message_pieces(message);
    // Enough pieces for the message and its zero byte, and not one more.
    ASSERT_EQ(pieces.size(), length / 20 + 1) << length;
    std::string joined;
    for (const auto& piece : pieces) joined.append(piece.data(), piece.size());
    EXPECT_EQ(joined.substr(0, length), message) << length;
    // Everything past the message must be zero, padding included, so no stray bytes follow the
    // text.
    EXPECT_EQ(joined.find_first_not_of('\0', length), std::string::npos) << length;
  }
}

}  // namespace
}  // namespace qim::platform
