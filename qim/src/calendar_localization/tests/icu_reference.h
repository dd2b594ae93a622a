#pragma once
// What ICU itself writes for a skeleton in a plain locale (no keywords of
// ours), its own digits turned into Latin ones: the form the program's
// shown dates must give. For tests that check a shown date against ICU.

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/numsys.h>
#include <unicode/timezone.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace qim::calendar_localization::testing {

inline std::string icu_text(const char* locale, std::string_view skeleton, const std::chrono::year_month_day& date,
                            std::chrono::seconds time) {
  using namespace std::chrono;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale loc(locale);
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString::fromUTF8(std::string(skeleton)), loc, status));
  EXPECT_TRUE(U_SUCCESS(status)) << locale;
  if (!format) return {};
  format->setTimeZone(*icu::TimeZone::getGMT());
  const auto ms = duration_cast<milliseconds>(sys_days{date}.time_since_epoch() + time).count();
  icu::UnicodeString out;
  format->format(static_cast<UDate>(ms), out);
  std::unique_ptr<icu::NumberingSystem> digits(icu::NumberingSystem::createInstance(loc, status));
  if (digits && !digits->isAlgorithmic()) {
    const icu::UnicodeString own = digits->getDescription();
    for (int32_t d = 0; d < 10 && d < own.length(); ++d) out.findAndReplace(own.charAt(d), icu::UnicodeString(char16_t(u'0' + d)));
  }
  std::string text;
  out.toUTF8String(text);
  return text;
}

}  // namespace qim::calendar_localization::testing
