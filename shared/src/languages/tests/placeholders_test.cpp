/*
 * Runs both placeholder fillers over tables of named cases, with SCOPED_TRACE putting the case
 * name into any failure. The cases concentrate on the edges: too many or too few values, empty
 * values, and values that themselves look like placeholders.
 */
#include "languages/placeholders.h"

#include <string>

#include <gtest/gtest.h>

namespace qim_app_shared::languages {
namespace {

TEST(Placeholders, InOrderHolesTakeTheArgumentsOneByOne) {
  struct Case {
    const char* name;
    const char* pattern;
    // The list only refers to its backing array, which lives as long as `cases` because the rows
    // are brace-initialised in place. Copying a row elsewhere would not copy the arguments.
    std::initializer_list<std::string_view> arguments;
    const char* want;
  };
  // In "[{}]{}" the empty argument removes the hole at index 1 and the search resumes at 1, so "x"
  // lands in the second hole, now at index 2.
  const Case cases[] = {
      {"two holes", "{} of {}", {"3", "10"}, "3 of 10"},
      {"more arguments than holes", "{} left", {"2", "unused"}, "2 left"},
      {"fewer arguments than holes", "{}: {}", {"Title"}, "Title: {}"},
      {"no arguments", "{} ({})", {}, "{} ({})"},
      {"empty argument", "[{}]{}", {"", "x"}, "[]x"},
      // A value that itself reads "{}" (a title, a file name) is shown as it is.
      {"argument holding a hole", "{} and {}", {"{}", "b"}, "{} and b"},
      {"hole inside braces", "{{}}", {"x"}, "{x}"},
      {"named placeholder untouched", "{count} {}", {"a"}, "{count} a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fill_placeholders(c.pattern, c.arguments), c.want);
  }
}

TEST(Placeholders, NamedPlaceholderIsFilledWhereverItStands) {
  struct Case {
    const char* name;
    const char* text;
    const char* placeholder;
    const char* value;
    const char* want;
  };
  // In the case where the value holds the placeholder, the first replacement starts at index 1 and
  // is 8 characters long, so the search resumes at 9, past the inserted "{error}", and finds only
  // the second original one.
  const Case cases[] = {
      {"once", "Could not save ({error})", "{error}", "code 200002", "Could not save (code 200002)"},
      {"twice", "{count} of {count}", "{count}", "4", "4 of 4"},
      {"absent", "Saved", "{error}", "x", "Saved"},
      {"other names stay", "{count} at {time}", "{count}", "2", "2 at {time}"},
      // The value is never searched again, so a value naming the placeholder
      // neither repeats nor loops.
      {"value holding the placeholder", "[{error}] [{error}]", "{error}", "{error}!", "[{error}!] [{error}!]"},
      {"empty value", "a{tab}b", "{tab}", "", "ab"},
      {"empty placeholder changes nothing", "abc", "", "x", "abc"},
      {"positional hole is not a name", "{} {error}", "{error}", "e", "{} e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fill_named_placeholder(c.text, c.placeholder, c.value), c.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::languages
