/*
 * Gives date names, patterns and formatted dates for a locale, taken from ICU and cached for the
 * life of the process. The three public functions take one mutex, find or make the locale's entry
 * and fill in the part they need on first use. Names and formatters take their words from the
 * locale in the "names" keyword, while patterns and digits come from the locale itself. A failure
 * in ICU is cached as well and shows as empty text.
 */
#include "calendar_localization/locale_dates.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace qim::calendar_localization {

namespace {

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The copy supplies the terminating NUL that ICU needs and a view may lack.
icu::Locale icu_locale(std::string_view locale) { return icu::Locale(std::string(locale).c_str()); }

/// The locale whose names `locale` shows: its "names" keyword, else itself.
icu::Locale names_locale(std::string_view locale) {
  const icu::Locale loc = icu_locale(locale);
  UErrorCode status = U_ZERO_ERROR;
  // For "en_GB@names=en" this is "en": British patterns with plain English names.
  const std::string names = loc.getKeywordValue<std::string>("names", status);
  if (U_FAILURE(status) || names.empty()) return loc;
  return icu::Locale(names.c_str());
}

template <std::size_t N>
void copy_months(std::array<std::string, N>& out, const icu::DateFormatSymbols& symbols,
                 icu::DateFormatSymbols::DtContextType context, icu::DateFormatSymbols::DtWidthType width) {
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getMonths(count, context, width);
  // Bounded on both sides: surplus ICU names are dropped, and missing ones leave the last strings
  // as they were.
  for (std::size_t i = 0; i < N && static_cast<int32_t>(i) < count; ++i) out[i] = utf8(names[i]);
}

// ICU counts weekdays from Sunday at index 1; ours start on Monday.
void copy_weekdays(std::array<std::string, 7>& out, const icu::DateFormatSymbols& symbols,
                   icu::DateFormatSymbols::DtWidthType width) {
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
  if (count < 8) return;
  // Monday (i = 0) reads index 2, Saturday (i = 5) reads 7 and Sunday (i = 6) goes back to 1;
  // index 0 is not used.
  for (int i = 0; i < 7; ++i) out[i] = utf8(names[i == 6 ? 1 : i + 2]);
}

std::unique_ptr<LocaleDateNames> read_names(std::string_view locale) {
  using Symbols = icu::DateFormatSymbols;
  auto names = std::make_unique<LocaleDateNames>();
  UErrorCode status = U_ZERO_ERROR;
  const Symbols symbols(names_locale(locale), status);
  // The names returned here are not null, so locale_date_names keeps them and does not ask ICU
  // again.
  if (U_FAILURE(status)) return names;
  copy_months(names->months, symbols, Symbols::FORMAT, Symbols::WIDE);
  copy_months(names->short_months, symbols, Symbols::FORMAT, Symbols::ABBREVIATED);
  copy_months(names->standalone_months, symbols, Symbols::STANDALONE, Symbols::WIDE);
  copy_months(names->standalone_short_months, symbols, Symbols::STANDALONE, Symbols::ABBREVIATED);
  copy_weekdays(names->weekdays, symbols, Symbols::WIDE);
  copy_weekdays(names->short_weekdays, symbols, Symbols::ABBREVIATED);
  copy_weekdays(names->shortest_weekdays, symbols, Symbols::SHORT);
  int32_t count = 0;
  const icu::UnicodeString* markers = symbols.getAmPmStrings(count);
  if (count >= 2) {
    names->am = utf8(markers[0]);
    names->pm = utf8(markers[1]);
  }
  return names;
}

/// A skeleton's pattern and a formatter for it, in one locale.
struct SkeletonFormat {
  std::string pattern;
  std::unique_ptr<icu::SimpleDateFormat> formatter;  // null when ICU refused the pattern
};

// What is known of one locale. The parts are filled separately, so a caller that wants names does
// not pay for a pattern generator.
struct LocaleEntry {
  std::unique_ptr<LocaleDateNames> names;
  std::unique_ptr<icu::DateTimePatternGenerator> generator;
  std::map<std::string, std::unique_ptr<SkeletonFormat>, std::less<>> skeletons;
};

// Entries are never removed: callers keep views into them.
std::mutex g_locales_mutex;
// Transparent comparison lets a view be looked up without building a string. Entries sit behind
// pointers, so adding a locale does not move the others.
std::map<std::string, std::unique_ptr<LocaleEntry>, std::less<>> g_locales;

// The caller must hold g_locales_mutex. The mutex is not recursive, so this must not lock it
// again.
LocaleEntry& entry_locked(std::string_view locale) {
  auto it = g_locales.find(locale);
  if (it == g_locales.end()) it = g_locales.emplace(std::string(locale), std::make_unique<LocaleEntry>()).first;
  return *it->second;
}

// Needs the mutex held, like entry_locked. The result is stored whether or not ICU succeeded, and
// a stored format is not changed afterwards.
SkeletonFormat& skeleton_locked(std::string_view locale, std::string_view skeleton) {
  LocaleEntry& entry = entry_locked(locale);
  auto it = entry.skeletons.find(skeleton);
  if (it != entry.skeletons.end()) return *it->second;
  auto format = std::make_unique<SkeletonFormat>();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale loc = icu_locale(locale);
  // Made for the first skeleton of a locale and reused for later ones.
  if (!entry.generator) entry.generator.reset(icu::DateTimePatternGenerator::createInstance(loc, status));
  if (entry.generator && U_SUCCESS(status)) {
    const icu::UnicodeString pattern =
        entry.generator->getBestPattern(icu::UnicodeString::fromUTF8(std::string(skeleton)), status);
    if (U_SUCCESS(status)) {
      // Set before the formatter is tried, so the pattern can still be read when the formatter
      // stays null.
      format->pattern = utf8(pattern);
      auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
      // Only the names change hands; digits stay the locale's own (Bengali writes ২০২৪).
      const icu::Locale names = names_locale(locale);
      // Without a "names" keyword both locales are equal and the formatter keeps its own symbols.
      if (U_SUCCESS(status) && names != loc) formatter->setDateFormatSymbols(icu::DateFormatSymbols(names, status));
      if (U_SUCCESS(status)) {
        // Parts arrive as local fields; read them back unshifted.
        formatter->setTimeZone(*icu::TimeZone::getGMT());
        format->formatter = std::move(formatter);
      }
    }
  }
  return *entry.skeletons.emplace(std::string(skeleton), std::move(format)).first->second;
}

}  // namespace

const LocaleDateNames& locale_date_names(std::string_view locale) {
  const std::lock_guard lock(g_locales_mutex);
  LocaleEntry& entry = entry_locked(locale);
  // Filled once under the lock and left unchanged, so the returned reference can be read after the
  // lock is released.
  if (!entry.names) entry.names = read_names(locale);
  return *entry.names;
}

std::string_view locale_skeleton_pattern(std::string_view locale, std::string_view skeleton) {
  const std::lock_guard lock(g_locales_mutex);
  // The view points into the cached entry and outlives the lock; it is empty when ICU gave no
  // pattern.
  return skeleton_locked(locale, skeleton).pattern;
}

std::string format_in_locale(std::string_view locale, std::string_view skeleton,
                             const date_pattern::DateTimeParts& parts) {
  using namespace std::chrono;
  // In milliseconds, as ICU counts: a date far from 1970 in nanoseconds would
  // not fit 64 bits.
  const milliseconds local = duration_cast<milliseconds>(sys_days{parts.date}.time_since_epoch()) +
                             duration_cast<milliseconds>(parts.time_of_day);
  // The local fields are counted as if they were GMT, matching the formatter's zone: 1970-01-02
  // 01:00 becomes 90000000 ms and prints as 01:00 again, with no daylight saving shift.
  const auto when = static_cast<UDate>(local.count());
  // Held until the return, so one thread at a time uses the shared formatter.
  const std::lock_guard lock(g_locales_mutex);
  const SkeletonFormat& format = skeleton_locked(locale, skeleton);
  if (!format.formatter) return {};
  icu::UnicodeString out;
  format.formatter->format(when, out);
  return utf8(out);
}

}  // namespace qim::calendar_localization
