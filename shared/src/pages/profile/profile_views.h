#pragma once
// The own-profile page's widgets: the banner with the picture over its
// corner, the six public-detail editors, "Save Profile", "Reload profile"
// and the status line. Built once; each frame the page is brought up to
// date only when the state's revision, the language or the task's
// in-flight flag moved, so typing is never written over.

#include <array>
#include <cstdint>
#include <string>

#include "languages/language.h"
#include "pages/profile/profile_handles.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::profile {

using WidgetId = qim::vantrel_controller::WidgetId;

struct ProfileViews {
  WidgetId banner = 0, avatar = 0;
  std::array<WidgetId, kProfileFieldCount> inputs{};  // in `ProfileField` order
  WidgetId save = 0, status = 0;
  /// The picture card's and the banner card's "edit" and "delete" icons.
  WidgetId picture_edit = 0, picture_delete = 0, banner_edit = 0, banner_delete = 0;
};

/// What the widgets were last brought up to date from.
struct ProfileSyncCache {
  std::uint64_t revision = 0;
  languages::Language language = languages::Language::en;
  bool in_flight = false;
  bool synced = false;
};

/// The page's column: it fills the page, at least 760 high, its rows 10 apart and full width.
WidgetId profile_page_column(qim::vantrel_controller::VantrelController& c, WidgetId parent);
/// The banner box with the picture box over its top-left corner, 132 high,
/// under `column`, and on each the row that holds that card's icons.
struct ProfileHeaderBoxes {
  WidgetId banner = 0, avatar = 0;
  WidgetId banner_actions = 0, picture_actions = 0;
};
/// What a screen reader calls the two pictures, in the user's language.
struct ProfileHeaderNames {
  std::string picture, banner;
};
ProfileHeaderBoxes profile_header_mount(qim::vantrel_controller::VantrelController& c, WidgetId column,
                                        ProfileHeaderNames names);

ProfileViews profile_views_build(qim::vantrel_controller::VantrelController& c, WidgetId parent,
                                 ProfileHandles handles, languages::Language language);
/// True when the widgets were updated this frame.
bool profile_views_sync(qim::vantrel_controller::VantrelController& c, const ProfileViews& views,
                        ProfileHandles& handles, ProfileSyncCache& cache, languages::Language language);
/// Sets an editor's text: an equal text keeps its caret and selection.
void text_input_sync_text(qim::vantrel_controller::VantrelController& c, WidgetId id, const std::string& text);

}  // namespace qim_app_shared::pages::profile
