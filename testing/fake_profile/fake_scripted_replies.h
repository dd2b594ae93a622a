#pragma once
// Answers a test queued per operation, handed out oldest first.

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

using ScriptedReplies = std::map<std::string, std::deque<FakeEnvelope>>;

/// The oldest answer queued for `operation`, taken out; none when none waits.
inline std::optional<FakeEnvelope> take_scripted(ScriptedReplies& scripted, const std::string& operation) {
  auto it = scripted.find(operation);
  if (it == scripted.end() || it->second.empty()) return std::nullopt;
  FakeEnvelope reply = std::move(it->second.front());
  it->second.pop_front();
  return reply;
}

}  // namespace tavik::testing
