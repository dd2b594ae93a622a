/*
 * Finds a count's plural form by asking ICU for the locale's keyword and looking that keyword up
 * in a name table. Rules are built on a locale's first use and kept in a map guarded by one mutex.
 */
#include "calendar_localization/plural_form.h"

#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qim::calendar_localization {

namespace {

// Indexed by PluralForm in both directions, so the order must stay that of the enum: "few" sits at
// 4, the value of Few.
constexpr std::string_view kFormNames[] = {"other", "zero", "one", "two", "few", "many"};

std::mutex g_rules_mutex;
// Null where ICU has no rules for the locale.
std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> g_rules;

// The caller must hold g_rules_mutex.
icu::PluralRules* rules_locked(std::string_view locale) {
  auto it = g_rules.find(locale);
  if (it != g_rules.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(std::string(locale).c_str()), status));
  if (U_FAILURE(status)) rules.reset();
  // A failed load is stored as null too, so ICU is not asked again for that locale.
  return g_rules.emplace(std::string(locale), std::move(rules)).first->second.get();
}

}  // namespace

PluralForm plural_form(std::string_view locale, std::int64_t count) {
  std::string keyword;
  {
    const std::lock_guard lock(g_rules_mutex);
    icu::PluralRules* rules = rules_locked(locale);
    if (!rules) return PluralForm::Other;
    rules->select(static_cast<double>(count)).toUTF8String(keyword);
  }
  for (std::size_t i = 0; i < std::size(kFormNames); ++i) {
    if (keyword == kFormNames[i]) return static_cast<PluralForm>(i);
  }
  return PluralForm::Other;
}

std::string_view plural_form_name(PluralForm form) { return kFormNames[static_cast<std::size_t>(form)]; }

}  // namespace qim::calendar_localization
