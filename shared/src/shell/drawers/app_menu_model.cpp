#include "shell/drawers/app_menu_model.h"

#include "languages/translate.h"
#include "vantrel_icon/icon_catalog.h"

namespace qim_app_shared::shell::drawers {
namespace {

using ui_common::PageKind;

struct EntrySpec {
  std::uint32_t label_id;
  const char* icon;  // empty: none
  AppMenuAction action;
  PageKind page;
};

constexpr EntrySpec kSignedIn[] = {
    {2, "calmonth", AppMenuAction::OpenPage, PageKind::CalendarMonth},
    {46, "wellbeing", AppMenuAction::OpenPage, PageKind::Wellbeing},
    {3, "account", AppMenuAction::OpenPage, PageKind::Profile},
    {4, "group", AppMenuAction::OpenPage, PageKind::Contacts},
    {5, "alarm", AppMenuAction::OpenPage, PageKind::Reminders},
    {1, "notifyread", AppMenuAction::OpenPage, PageKind::Notifications},
    {6, "settings", AppMenuAction::OpenPage, PageKind::Settings},
    {8, "keyoff", AppMenuAction::SignOut, PageKind(0)},
    {13, "lang", AppMenuAction::Language, PageKind(0)},
    {9, "", AppMenuAction::Theme, PageKind(0)},
    {20, "", AppMenuAction::Terms, PageKind(0)},
    {21, "", AppMenuAction::Privacy, PageKind(0)},
    {22, "", AppMenuAction::About, PageKind(0)},
};

constexpr EntrySpec kSignedOut[] = {
    {13, "lang", AppMenuAction::Language, PageKind(0)},
    {9, "", AppMenuAction::Theme, PageKind(0)},
    {7, "key", AppMenuAction::OpenPage, PageKind::Login},
    {20, "", AppMenuAction::Terms, PageKind(0)},
    {21, "", AppMenuAction::Privacy, PageKind(0)},
    {22, "", AppMenuAction::About, PageKind(0)},
};

// Language index -> id of its own name, in the order of the language indices.
constexpr std::uint32_t kLanguageNameIds[24] = {15, 23, 24, 25, 26, 27, 28, 29, 38, 39, 40, 41,
                                                42, 43, 44, 37, 30, 31, 32, 33, 34, 35, 36, 14};

}  // namespace

std::vector<AppMenuEntry> build_app_menu_model(const AppMenuInputs& in) {
  std::vector<AppMenuEntry> entries;
  auto add = [&](const EntrySpec& spec) {
    AppMenuEntry e;
    e.label = std::string(languages::translate(in.language, 0, spec.label_id));
    e.icon_name = spec.icon;
    if (!e.icon_name.empty()) e.icon = qim::vantrel_icon::icon_catalog_find(e.icon_name);
    e.action = spec.action;
    e.page = spec.page;
    if (spec.action == AppMenuAction::OpenPage && spec.page == PageKind::Notifications) {
      e.unread = in.unread_notifications;
      e.dot_offset = {1, 0};
    }
    entries.push_back(std::move(e));
  };
  if (in.signed_in) {
    for (const auto& spec : kSignedIn) add(spec);
  } else {
    for (const auto& spec : kSignedOut) add(spec);
  }
  return entries;
}

bool is_profile_link(const AppMenuEntry& entry) {
  return entry.action == AppMenuAction::OpenPage && entry.page == PageKind::Profile;
}

std::uint64_t app_menu_row_count(const std::vector<AppMenuEntry>& entries) {
  std::uint64_t n = 1;
  for (const auto& e : entries) n += is_profile_link(e) ? 0 : 1;
  return n;
}

std::size_t theme_option_index(std::uint8_t theme) {
  for (std::size_t i = 0; i < kThemeOptions.size(); ++i) {
    if (kThemeOptions[i].theme == theme) return i;
  }
  return 0;
}

std::size_t language_option_index(languages::Language language) {
  for (std::size_t i = 0; i < kLanguageOptions.size(); ++i) {
    if (kLanguageOptions[i] == language) return i;
  }
  return 0;
}

std::uint32_t language_name_id(languages::Language language) {
  return kLanguageNameIds[languages::language_index(language)];
}

std::string app_menu_entry_label(const AppMenuEntry& entry, std::uint8_t theme, languages::Language language) {
  switch (entry.action) {
    case AppMenuAction::Theme:
      return std::string(languages::translate(language, 0, kThemeOptions[theme_option_index(theme)].label_id));
    case AppMenuAction::Language:
      return std::string(languages::translate(language, 0, language_name_id(language)));
    default:
      return entry.label;
  }
}

}  // namespace qim_app_shared::shell::drawers
