#pragma once
// Scripted misbehaviour of the loopback wellbeing service. A fault is queued
// for an operation and spoils the next reply of that operation; the request
// itself is still handled by the model unless the fault answers instead of
// it (rate limit, a bare code). Each violation breaks exactly one rule that
// a client must hold a wellbeing reply to, on top of a reply that is
// otherwise well formed and carries one valid row in every table.

#include <optional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

struct WellbeingFault {
  enum class Kind {
    RateLimit,  // HTTP 429, "Fail"/"210138", with the Retry-After text when given
    Code,       // "Fail" with this code and no rows, not handled ("200003" with status 401)
    RollOver,   // the service starts this generation, then handles the request
    Oversized,  // handled; the reply is padded beyond 1 MiB
    WrongReq,   // handled; the reply names another operation
    Violation,  // handled; the reply gets the valid rows and breaks the named rule (none for "")
  };
  Kind kind = Kind::Code;
  std::string text;  // the code, generation or violation name
  std::optional<std::string> retry_after;

  static WellbeingFault rate_limit(std::optional<std::string> retry_after = std::nullopt);
  static WellbeingFault code(std::string code);
  static WellbeingFault roll_over(std::string generation);
  static WellbeingFault oversized();
  static WellbeingFault wrong_req();
  static WellbeingFault violation(std::string name);
};

struct WellbeingViolation {
  std::string name;
  void (*apply)(FakeEnvelope& reply);
};

/// One violation per rule of the reply layout and of its JSON members.
const std::vector<WellbeingViolation>& wellbeing_violations();

/// Adds a valid row to every table the violations touch (a record, a day
/// cell, a period cell, an outcome, a range value, an invalidation) and a
/// metadata text that uses every member.
void add_valid_rows(FakeEnvelope& reply);

/// Applies an Oversized, WrongReq or Violation fault to a handled reply;
/// other faults leave it as it is.
void spoil_reply(const WellbeingFault& fault, FakeEnvelope& reply);

}  // namespace tavik::testing
