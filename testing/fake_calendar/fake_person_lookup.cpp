/*
 * Compares a requested name with a person's handle and e-mail address, ignoring case.
 */
#include "testing/fake_calendar/fake_person_lookup.h"

#include <algorithm>
#include <cctype>

namespace tavik::testing {
namespace {

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool person_answers_to(const FakePerson& person, std::string_view name) {
  if (name.empty()) return false;
  // Drops one "@" for the handle comparison only: "@sam" is compared as "sam" with the handle but
  // whole with the address.
  const std::string_view handle = name.front() == '@' ? name.substr(1) : name;
  return same_letters(person.handle, handle) || (!person.email.empty() && same_letters(person.email, name));
}

}  // namespace tavik::testing
