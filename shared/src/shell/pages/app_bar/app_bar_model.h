#pragma once
// What an app bar shows: a title and two groups of actions. The shell
// describes each bar afresh every frame; the bar keeps the widgets of
// actions whose key survives.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui_common/page_kind.h"

namespace qim_app_shared::shell::app_bar {

using ui_common::PageKind;

enum class ActionVariant : std::uint8_t { ViewPicker = 0, IconAction = 1, TextAction = 2 };

/// The view chooser's action code.
inline constexpr std::uint8_t kViewPickerCode = 15;

struct AppBarAction {
  ActionVariant variant = ActionVariant::IconAction;
  std::string text;  // the chooser's view name, a text action's label, an icon action's icon name
  std::uint8_t code = 0;
  std::uint8_t argument = 0;
  bool badge = false;
  bool toggled = false;

  static AppBarAction view_picker(std::string view_name);
  static AppBarAction icon(std::string name, std::uint8_t code, bool toggled = false);
  static AppBarAction label(std::string text, std::uint8_t code);

  bool operator==(const AppBarAction&) const = default;
};

struct AppBarModel {
  std::string title;
  std::vector<AppBarAction> left, right;
  bool operator==(const AppBarModel&) const = default;
};

/// Two entries are the same widget's when their keys match: the view
/// chooser is one key; other actions by code, and by argument for the codes
/// that carry one (11 and 13).
bool same_key(const AppBarAction& a, const AppBarAction& b);

/// The width of an action (logical units): icons the control height, the
/// chooser 112, text buttons 76 (the "New Habit" button its label's width).
float action_width(const AppBarAction& action, float control_height, float label_width);
/// A group's width: its actions with 12 between neighbours.
float group_width(const std::vector<AppBarAction>& actions, float control_height,
                  float (*measure)(const std::string&) = nullptr);

/// The top bar of a page in `language`; `habit_name` titles the habit page.
AppBarModel page_app_bar_model(PageKind page, std::uint8_t language, const std::string& habit_name = {});

/// What the bottom bar of the calendar pages reads besides the page.
struct IconSetInputs {
  std::string month_title;  // the month page's title
  bool zoom_locked = false;
  bool unread_notifications = false;
};

/// The bottom action bar of a calendar page; none for other pages.
std::optional<AppBarModel> page_icon_set(PageKind page, const IconSetInputs& inputs);

}  // namespace qim_app_shared::shell::app_bar
