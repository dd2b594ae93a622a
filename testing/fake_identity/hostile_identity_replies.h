#pragma once
// The ways a captive portal, a broken proxy or a faulty identity service
// answers a write, as scripts of the loopback identity service: each reply
// is one no client may take.

#include <string>
#include <vector>

#include "testing/fake_identity/fake_identity.h"

namespace tavik::testing {

struct HostileIdentityReply {
  const char* name;
  FakeIdentityScript script;
  /// The service's own reply with its numbers made absurd: only an
  /// operation whose reply carries numbers can be answered so.
  bool needs_numbers = false;
};

inline const std::vector<HostileIdentityReply>& hostile_identity_replies() {
  static const std::vector<HostileIdentityReply> replies = [] {
    const std::string portal =
        "<!DOCTYPE html><html><head><title>Sign in to the network</title></head>"
        "<body><form action=\"/login\"><input name=\"user\"></form></body></html>";
    // A whole, valid envelope that one more member makes 50 MB.
    std::string fifty_megabytes = R"({"req":"","p1":"Success","p2":"","p3":[],"pad":")";
    fifty_megabytes.append(50u << 20, 'x');
    fifty_megabytes += "\"}";
    return std::vector<HostileIdentityReply>{
        {"an HTML page with 200", {.http = HttpReply{200, portal, "text/html; charset=utf-8"}}},
        {"a truncated JSON body", {.http = HttpReply::json(R"({"req":"","p1":"Success","p3":["a)")}},
        {"500 with an HTML body", {.http = HttpReply{500, portal, "text/html"}}},
        {"a 50 MB body", {.http = HttpReply::json(std::move(fifty_megabytes))}},
        {"1e400 beside the envelope", {.http = HttpReply::json(R"({"req":"","p1":"Success","p2":"","p7":1e400})")}},
        {"every number 99999999999999999999999", {.numbers = "99999999999999999999999"}, true},
        {"every number 1e400", {.numbers = "1e400"}, true},
        {"every number negative", {.numbers = "-1"}, true},
    };
  }();
  return replies;
}

}  // namespace tavik::testing
