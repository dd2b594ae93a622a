// Pictures as a screen reader meets them: one that stands for something (a
// person's picture, a banner, a post's image) is an image node named as its
// owner names it; one that only decorates is not in the tree at all, and
// neither hides the nodes around it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vantrel_app/accessibility/accessible_tree.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"
#include "vantrel_widgets/vantrelImage/vantrel_image.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace qim::vantrel_app::accessibility {
namespace {

namespace vc = vantrel_controller;
namespace vw = vantrel_widgets;
using vw::AccessibleRole;

std::unique_ptr<vw::VantrelWidget> plain_picture(std::string name) {
  auto image = std::make_unique<vw::vantrel_image::VantrelImage>(
      std::make_shared<const vantrel_image::RgbaImage>(vantrel_image::RgbaImage{}));
  image->accessible_name = std::move(name);
  return image;
}

std::unique_ptr<vw::VantrelWidget> framed_picture(std::string name) {
  auto box = std::make_unique<vw::vantrel_image_box::api::VantrelImageBox>();
  box->placeholder = "AB";  // the initials a person without a picture shows
  box->accessible_name = std::move(name);
  return box;
}

TEST(PictureNodes, ANamedPictureIsAnImageAndADecorativeOneIsLeftOut) {
  struct Case {
    const char* kind;
    std::unique_ptr<vw::VantrelWidget> (*make)(std::string);
  };
  for (const Case& k : {Case{"plain picture", plain_picture}, Case{"framed picture", framed_picture}}) {
    SCOPED_TRACE(k.kind);
    auto c = vc::controller_new(vc::Viewport{800, 600, 1});
    auto add = [&](std::unique_ptr<vw::VantrelWidget> w) {
      return vc::controller_insert_widget(*c, std::nullopt, {0, 0, 1, 1}, {}, std::move(w));
    };
    const WidgetId decoration = add(k.make(""));
    const WidgetId name = add(std::make_unique<vw::vantrel_label::VantrelLabel>("Ada Byron"));
    const WidgetId banner = add(k.make("Banner Picture"));

    EXPECT_FALSE(accessible_in_tree(*c, decoration)) << "a picture with no name only decorates";
    EXPECT_TRUE(accessible_in_tree(*c, banner));
    const AccessibleNode node = accessible_node(*c, banner);
    EXPECT_EQ(node.role, AccessibleRole::Image);
    EXPECT_EQ(node.name, "Banner Picture");
    EXPECT_EQ(accessible_children(*c, std::nullopt), (std::vector<WidgetId>{name, banner}))
        << "the name beside a decorative picture is still read, and the named picture after it";

    vc::controller_set_visible(*c, banner, false);
    EXPECT_FALSE(accessible_in_tree(*c, banner)) << "a hidden picture is not read";
  }
}

}  // namespace
}  // namespace qim::vantrel_app::accessibility
