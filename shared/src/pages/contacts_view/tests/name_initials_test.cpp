#include "pages/contacts_view/name_initials.h"

#include <gtest/gtest.h>

namespace qim_app_shared::pages::contacts {
namespace {

TEST(NameInitials, FirstAndLastWordsLetterInUpperCase) {
  struct Case {
    const char* name;
    const char* initials;
  };
  for (const Case& c : {Case{"Kai Moss", "KM"}, Case{"  robin  de  vale ", "RV"}, Case{"Sam", "S"},
                        Case{"@sam.reed", "S"}, Case{"\xc3\x89lodie Brun", "\xc3\x89" "B"}, Case{"   ", ""},
                        Case{"\"Bo\" (work)", "BW"}, Case{"", ""}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name_initials(c.name), c.initials);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts
