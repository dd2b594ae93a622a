#pragma once
// What an app bar shows: a title and two groups of actions. The shell
// describes each bar afresh every frame; the bar keeps the widgets of
// actions whose key survives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language.h"
#include "languages/text_id.h"
#include "ui_common/action.h"
#include "ui_common/host_command.h"
#include "ui_common/page_kind.h"

namespace qim_app_shared::shell::app_bar {

using ui_common::PageKind;

enum class ActionVariant : std::uint8_t { ViewPicker = 0, IconAction = 1, TextAction = 2 };

/// One entry of a bar: how it is drawn, the action it stands for (also its
/// identity from frame to frame) and the marks an icon wears.
struct AppBarAction {
  ActionVariant variant = ActionVariant::IconAction;
  ui_common::Action action;
  bool badge = false;
  bool toggled = false;

  /// The view chooser showing `view` (the view's name), which goes to `page`.
  static AppBarAction view_picker(languages::TextId view, PageKind page);
  static AppBarAction icon(std::string_view name, ui_common::HostCommand effect, bool toggled = false);
  static AppBarAction label(languages::TextId label, ui_common::HostCommand effect);

  bool operator==(const AppBarAction&) const = default;
};

/// How a bar's title reads: a page's name in the bar's large type, or a note
/// about the page (the offline mark on a page whose bar names nothing) in
/// the size of the action labels, so that it never stands for the page's name.
enum class TitleKind : std::uint8_t { PageName = 0, Note = 1 };

struct AppBarModel {
  std::string title;
  std::vector<AppBarAction> left, right;
  TitleKind title_kind = TitleKind::PageName;
  bool operator==(const AppBarModel&) const = default;
};

/// Two entries are the same widget's when their keys match: the view
/// chooser is one key; other actions by their effect, argument included (the
/// section and view choices differ by theirs).
bool same_key(const AppBarAction& a, const AppBarAction& b);

/// The width of an action (logical units): icons the control height, the
/// chooser 112 or its longest view name's width, text buttons 76 (the "New
/// Habit" button its label's width).
float action_width(const AppBarAction& action, float control_height, float label_width);

/// The top bar of a page in `language`; `habit_name` titles the habit page.
AppBarModel page_app_bar_model(PageKind page, languages::Language language, const std::string& habit_name = {});

/// Adds `offline_word` to the bar's title, after what it names already; on a
/// bar that names nothing it is the bar's note.
void mark_offline(AppBarModel& model, const std::string& offline_word);

/// The offline mark: "Offline, last updated " and `updated` (when the shown
/// copy was last brought up to date, as the language writes it), or
/// "Offline" alone when `updated` is empty.
std::string offline_mark_text(languages::Language language, const std::string& updated);

/// Puts the offline mark where it can be read whole: after the bottom bar's
/// title when the page has one; as the note of a top bar that names nothing;
/// else, beside a page's name in the top bar (Wellbeing's, a habit's), whose
/// actions leave it no room, as a bottom bar of its own.
void place_offline_mark(AppBarModel& top, std::optional<AppBarModel>& bottom, const std::string& offline_word);

/// What the bottom bar of the calendar pages reads besides the page.
struct IconSetInputs {
  std::string month_title;  // the month page's title
  bool zoom_locked = false;
  bool unread_notifications = false;
};

/// The bottom action bar of a calendar page; none for other pages.
std::optional<AppBarModel> page_icon_set(PageKind page, const IconSetInputs& inputs);

}  // namespace qim_app_shared::shell::app_bar
