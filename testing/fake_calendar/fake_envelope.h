#pragma once
// The service envelope as the fake calendar service sees it. Kept separate
// from the product's own envelope type so that the fake checks the wire
// format instead of sharing the client's reader and writer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::testing {

using FakeTexts = std::vector<std::string>;
using FakeRows = std::vector<FakeTexts>;

struct FakeEnvelope {
  std::string req;
  std::string p1;
  std::string p2;
  FakeTexts p3;
  FakeRows p4;
  std::vector<FakeRows> p5;
  std::vector<FakeEnvelope> p6;
  std::optional<std::string> token;
  std::optional<std::string> user_id;
  std::optional<std::string> email;

  std::string to_json() const;
  /// Object form only; nullopt when the text is not an envelope.
  static std::optional<FakeEnvelope> from_json(std::string_view text);

  static FakeEnvelope success(std::string op, FakeTexts p3 = {}, FakeRows p4 = {},
                              std::vector<FakeRows> p5 = {});
  static FakeEnvelope failure(std::string op, std::string code);
};

}  // namespace tavik::testing
