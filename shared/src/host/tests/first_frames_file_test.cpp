// What counts as a frame holding a text field, for the first-frames file.

#include <gtest/gtest.h>

#include "host/first_frames_file.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::host {
namespace {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::vantrel_flex::VantrelSpacer;
using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;

// Each row starts from the one scene that counts, a visible field on a visible page, and changes a
// single condition, so a wrong answer points at that condition alone.
TEST(FirstFramesFile, AFieldCountsOnlyWhenItAndEveryAncestorShow) {
  enum class Change { None, NoField, HiddenPage, TransparentPage, HiddenField, NoSize };
  const struct {
    const char* what;
    Change change;
    bool shows;
  } cases[] = {
      {"a field on a shown page", Change::None, true},
      {"no field, only the page", Change::NoField, false},
      {"the page hidden", Change::HiddenPage, false},
      {"the page transparent", Change::TransparentPage, false},
      {"the field hidden", Change::HiddenField, false},
      {"the field without a size", Change::NoSize, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new controller for each row keeps a hidden or transparent page from carrying over into the
    // next.
    auto controller = vc::controller_new({800, 600, 1});
    const auto page =
        vc::controller_insert_widget(*controller, std::nullopt, Rect{0, 0, 2, 2}, {}, std::make_unique<VantrelSpacer>());
    // The field without a size is still inserted and left visible, so only its empty rectangle can
    // rule it out.
    const Rect field_rect = c.change == Change::NoSize ? Rect{} : Rect{0, 0, 1, 0.1f};
    if (c.change != Change::NoField) {
      const auto field =
          vc::controller_insert_child(*controller, page, field_rect, {}, std::make_unique<VantrelTextInput>());
      if (c.change == Change::HiddenField) vc::controller_set_visible(*controller, field, false);
    }
    // The two page changes leave the field's own visibility and opacity alone: the answer turns
    // false only if the check looks at the field's ancestors too.
    if (c.change == Change::HiddenPage) vc::controller_set_visible(*controller, page, false);
    if (c.change == Change::TransparentPage) vc::controller_set_opacity(*controller, page, 0.0f);
    // Layout runs after the row's change, so the check reads the scene with that change in place.
    vc::controller_ensure_layout(*controller);
    EXPECT_EQ(controller_shows_text_field(*controller), c.shows);
  }
}

}  // namespace
}  // namespace qim_app_shared::host
