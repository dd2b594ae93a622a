/*
 * Converts three enums to stored keys and back, with the enum's value as the index into an array
 * of keys. Each array must therefore keep the order of its enum; swapping two entries would make
 * existing records read back as a different choice.
 */
#include "local_settings/local_settings.h"

#include <array>

namespace qim_app_shared::local_settings {
namespace {

constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes = {
    "hi", "bn", "pa", "fr", "es", "pt", "it", "de", "cs", "hu", "bg", "sk",
    "hr", "tr", "ru", "el", "pl", "uk", "nl", "da", "sv", "nb", "fi", "en"};
constexpr std::array<std::string_view, 5> kThemeKeys = {
    "classic_dark", "coastal_light", "graphite_dark", "super_pink", "classic_light"};
constexpr std::array<std::string_view, 6> kPageKeys = {
    "calendar_agenda", "calendar_day", "calendar_week", "calendar_year", "wellbeing", "calendar_month"};

// Scans for an exact match and turns its position into the enum value: "calendar_year" is at 3, so
// it gives LastViewedPage::calendar_year. An empty or unknown key gives nullopt.
template <class E, std::size_t N>
std::optional<E> find_key(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (keys[i] == key) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

// The index is not checked, so the value must be a declared enumerator.
std::string_view language_code(Language language) {
  return kLanguageCodes[static_cast<std::size_t>(language)];
}
std::optional<Language> language_from_code(std::string_view code) {
  return find_key<Language>(kLanguageCodes, code);
}
std::string_view theme_key(ThemeChoice theme) { return kThemeKeys[static_cast<std::size_t>(theme)]; }
std::optional<ThemeChoice> theme_from_key(std::string_view key) {
  return find_key<ThemeChoice>(kThemeKeys, key);
}
std::string_view page_key(LastViewedPage page) { return kPageKeys[static_cast<std::size_t>(page)]; }
std::optional<LastViewedPage> page_from_key(std::string_view key) {
  return find_key<LastViewedPage>(kPageKeys, key);
}

}  // namespace qim_app_shared::local_settings
