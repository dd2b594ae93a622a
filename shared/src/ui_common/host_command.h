#pragma once
// What pages, drawers, the app bar and dialogs ask of the host. They never
// change the shell themselves: they queue a command and the host executes
// the queue, in order, during its next frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/wellbeing_choice/wellbeing_choice.h"
#include "languages/language.h"
#include "local_settings/local_settings.h"
#include "ui_common/drawer_edge.h"
#include "ui_common/page_kind.h"

namespace qim_app_shared::ui_common {

enum class HostCommandKind : std::uint8_t {
  OpenDrawer = 0,          // argument: the drawer's edge
  OpenCalendarDrawer = 1,
  CloseDrawer = 2,
  ToggleAppMenu = 3,
  ReloadCalendarList = 4,
  ToggleMonthZoomLock = 5,
  MarkDayOrDemo = 6,       // marks the month's day; elsewhere opens the animation demo
  OpenPageMenu = 7,
  SetTheme = 8,            // argument: the theme
  SetLanguage = 9,         // argument: the language
  GoToPage = 10,           // argument: the page kind
  GoBack = 11,
  GoToToday = 12,
  AddEvent = 13,
  OpenPdfExport = 14,
  RefreshWellbeing = 15,
  RefreshHabitDetail = 16,
  OpenHistoryRange = 17,
  SelectWellbeingSection = 18,  // argument: the section
  WellbeingNew = 19,
  SetWellbeingView = 20,   // argument: the wellbeing view
  ShowEventDetail = 21,    // text: the event id
  BackToSettings = 22,
};

/// How many kinds there are: a new kind takes the next value and raises this.
/// The feature that runs it declares it (host/host_feature.h); nothing else names it.
inline constexpr std::size_t kHostCommandKinds = 23;
static_assert(std::size_t(HostCommandKind::BackToSettings) + 1 == kHostCommandKinds, "the last kind ends the count");

/// What a command carries besides its kind: the edge of the drawer to open,
/// the theme, the language, the page, or the wellbeing section or view.
using HostArgument = std::variant<std::monostate, DrawerEdge, local_settings::ThemeChoice, languages::Language,
                                  PageKind, core::wellbeing::WellbeingSection, core::wellbeing::WellbeingView>;

struct HostCommand {
  HostCommandKind kind = HostCommandKind::GoBack;
  HostArgument argument;
  std::string text;

  bool operator==(const HostCommand&) const = default;
};

/// The command's argument of type T, or none when it carries another.
template <class T>
std::optional<T> host_argument(const HostCommand& command) {
  if (const T* value = std::get_if<T>(&command.argument)) return *value;
  return std::nullopt;
}

}  // namespace qim_app_shared::ui_common
