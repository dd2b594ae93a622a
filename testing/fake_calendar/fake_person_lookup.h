#pragma once
// Whom a contact request names: a person's handle (with or without a
// leading "@") or the e-mail address the person signs in with, letters
// compared without case.

#include <string_view>

#include "testing/fake_calendar/fake_relationships_model.h"

namespace tavik::testing {

/// `name` is already trimmed.
bool person_answers_to(const FakePerson& person, std::string_view name);

}  // namespace tavik::testing
