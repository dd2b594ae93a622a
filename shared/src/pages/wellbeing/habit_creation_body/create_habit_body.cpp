#include "pages/wellbeing/habit_creation_body/create_habit_body.h"

#include <limits>
#include <string>

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;
using core::kd_sockets::JsonReader;

// 1-based line and column (in bytes) of `offset`.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

qim::Result<CreateHabit> decode_create_habit_text(std::string_view text) {
  // No depth limit: skipping is iterative, and the records themselves nest
  // only as deep as their fixed shape.
  JsonReader reader(text, std::numeric_limits<std::size_t>::max());
  CreateHabit body;
  const cw::MemberRule members[] = {
      {"habit", cw::Absent::Fails, cw::Null::Fails, cw::into_one(body.habit, cw::decode_habit_text)},
      {"policy", cw::Absent::Fails, cw::Null::Fails, cw::into_one(body.policy, cw::decode_habit_policy_text)},
  };
  if (!cw::read_record(reader, members) || !reader.expect_end()) {
    auto [line, column] = line_and_column(text, reader.position());
    return qim::fail("This habit creation could not be read.", std::nullopt,
                     "line " + std::to_string(line) + ", column " + std::to_string(column));
  }
  return body;
}

}  // namespace qim_app_shared::pages::wellbeing
