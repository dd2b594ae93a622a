#include <gtest/gtest.h>

#include <string>

#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "vantrel_widgets/calendar_localization/localized_items.h"

namespace qim_app_shared::languages {
namespace {

using namespace std::chrono;
using qim::vantrel_widgets::calendar_localization::format_localized;

constexpr Language kGerman = Language::de;

TEST(CalendarDates, DatesReadInTheUserLanguage) {
  const CalendarTextSet german = calendar_texts_load(kGerman);
  const qim::date_pattern::DateTimeParts sunday{2024y / March / 3, 9h, 3600, "CET"};
  const std::string march(translate(kGerman, 11, 3));
  ASSERT_NE(march, "March");
  EXPECT_EQ(format_localized(german, "%B %Y", sunday), march + " 2024");
  EXPECT_EQ(format_localized(german, "%b", sunday), translate(kGerman, 11, 15));
  EXPECT_EQ(format_localized(german, "%A", sunday), translate(kGerman, 11, 31));
  EXPECT_EQ(format_localized(german, "%a", sunday), translate(kGerman, 11, 38));
  EXPECT_EQ(format_localized(german, "%p", sunday), "AM") << "the day-half marker stays English";
}

}  // namespace
}  // namespace qim_app_shared::languages
