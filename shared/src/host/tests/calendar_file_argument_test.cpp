// Which of the program's arguments names the calendar file it opens: the
// desktop entry gives a path, a shell user may give a relative name that
// starts with '-'.

#include "host/import_command.h"

#include <gtest/gtest.h>

namespace qim_app_shared::host {
namespace {

TEST(CalendarFileArgument, TheFirstFileNameWinsAndADashNameEndingInIcsIsAFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"/home/a/week.ics"}, "/home/a/week.ics"},
      {{"--verbose", "week.ics"}, "week.ics"},
      {{"-x.ics"}, "-x.ics"},
      {{"-X.ICS", "other.ics"}, "-X.ICS"},
      {{"./-x.ics"}, "./-x.ics"},
      {{"--", "-x"}, "-x"},
      {{"--", "--"}, "--"},
      {{"-x", "--"}, std::nullopt},
      {{"-", "", "notes.txt"}, "notes.txt"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const auto got = calendar_file_argument(c.arguments);
    ASSERT_EQ(got.has_value(), c.file.has_value());
    if (got) EXPECT_EQ(got->string(), *c.file);
  }
}

}  // namespace
}  // namespace qim_app_shared::host
