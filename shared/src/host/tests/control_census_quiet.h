#pragma once
// Controls the census may find doing nothing visible, each with the reason.
// A control is named as the census prints it: the page, then the control's
// description ("VantrelButton 'Save Profile'"), and for a control inside a
// dialog the description of the control that opened the dialog between them.
// Keep it short: an entry here is a control a user may press in vain.

#include <string_view>

namespace qim_app_shared::host::testing {

struct QuietControl {
  std::string_view page;
  std::string_view control;  // a prefix of the census's description
  std::string_view why;
};

inline constexpr QuietControl kQuietControls[] = {
    {"month", "VantrelButton icon caltoday", "the page shows today already: there is nowhere to move"},
    {"week", "VantrelButton icon caltoday", "the page shows today already: there is nowhere to move"},
    {"day", "VantrelButton icon caltoday", "the page shows today already: there is nowhere to move"},
    {"agenda", "VantrelButton icon caltoday", "the page shows today already: there is nowhere to move"},
    {"year", "VantrelButton icon caltoday", "the page opens on the month shown before, today's: there is nowhere to move"},
    {"profile", "VantrelButton 'Profile Picture' > qim::vantrel_widgets::vantrel_image_cropper::VantrelImageCropper",
     "the cropper moves its crop by dragging: a tap in place changes nothing"},
    {"profile", "VantrelButton 'Banner Picture' > qim::vantrel_widgets::vantrel_image_cropper::VantrelImageCropper",
     "the cropper moves its crop by dragging: a tap in place changes nothing"},
    {"notifications", "VantrelButton 'Mark all read'",
     "the headless session has no notification-service key (a real sign-in brings one), so the request fails "
     "before it is sent, and the failure is not shown"},
    {"profile", "VantrelButton 'Profile Picture' > VantrelButton 'Upload'",
     "tapped before the cropper's decode worker reported the picked picture: nothing to upload yet"},
    {"profile", "VantrelButton 'Banner Picture' > VantrelButton 'Upload'",
     "tapped before the cropper's decode worker reported the picked picture: nothing to upload yet"},
    {"peer profile", "VantrelButton 'https://",
     "opens the website in the user's browser, outside the window the census watches"},
    // Known dead controls, reported and waiting for their fix: a press is
    // in vain. Remove an entry with its fix.
    {"month",
     "VantrelButton icon calplural > qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown 'Personal' > "
     "VantrelButton 'Share' > VantrelButton 'Add' > VantrelButton 'Add'",
     "known fault: the sharing dialog's Add with no address typed does nothing and says nothing"},
    {"month",
     "VantrelButton icon calplural > qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown 'Family' > "
     "VantrelButton 'Share' > VantrelButton 'Add' > VantrelButton 'Add'",
     "known fault: the sharing dialog's Add with no address typed does nothing and says nothing"},
    {"month",
     "VantrelButton icon calplural > qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown 'Untitled calendar' > "
     "VantrelButton 'Share' > VantrelButton 'Add' > VantrelButton 'Add'",
     "known fault: the sharing dialog's Add with no address typed does nothing and says nothing"},
};

}  // namespace qim_app_shared::host::testing
