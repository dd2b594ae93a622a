/*
 * Checks the device texts and the linked devices page through the widget tree, without drawing
 * anything. The fixture fills the account details under their lock, runs the sync on a column, and
 * reads labels and texts back by walking the children of each card. The card tests call show()
 * several times on one fixture, so later expectations depend on the widgets that earlier calls
 * left behind. The session's own device comes from client state outside the fixture, which has to
 * be set before the sync that should mark it.
 */
#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/devices/device_texts.h"
#include "pages/devices/linked_devices_page.h"
#include "pages/devices/linked_devices_view.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::devices {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
constexpr auto kEnglish = qim_app_shared::languages::Language::en;

// Type, platform and version are fixed, so a test case changes only the field it is about; the
// last-seen time keeps the record's default.
DeviceRecord device(std::string id, std::string state, std::string label = "Laptop") {
  DeviceRecord d;
  d.device_id = std::move(id);
  d.device_state = std::move(state);
  d.device_label = std::move(label);
  d.device_type = "desktop";
  d.device_os = "linux";
  d.app_version = "2.4.4";
  return d;
}

TEST(DeviceTexts, NamesPlatformsAndStatesReadAsTheUserExpects) {
  struct Case {
    DeviceRecord d;
    const char* name;
    const char* platform_line;
    const char* icon;
  };
  // With nothing filled in, the name falls back to "Device", platform and app read "Unknown", and
  // the last-seen time of 0 is written as the start of 1970.
  DeviceRecord blank;
  // A label of spaces counts as no label, so the name comes from the type; the empty system adds
  // nothing after it.
  DeviceRecord spaces = device("a", "active", "  ");
  spaces.device_type = "Desktop";
  spaces.device_os = "";
  DeviceRecord ipad = device("b", "active", "");
  ipad.device_type = "Mobile";
  ipad.device_os = "iPadOS";
  DeviceRecord mac = device("c", "active", "");
  // The type is still "desktop" here: the system is what turns the icon into "desktopmac".
  mac.device_os = "macOS";
  DeviceRecord android = device("d", "active", "");
  // Capitals are kept in the shown text but do not hinder the choice of icon.
  android.device_type = "ANDROID";
  android.device_os = "";
  const Case cases[] = {
      {blank, "Device", "Platform: Unknown", "desktop"},
      {spaces, "Desktop", "Platform: Desktop", "desktop"},
      {ipad, "Mobile iPadOS", "Platform: Mobile iPadOS", "mobile"},
      {mac, "desktop macOS", "Platform: desktop macOS", "desktopmac"},
      {android, "ANDROID", "Platform: ANDROID", "android"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(device_display_name(c.d), c.name);
    // The details go on after the platform line, so only as many characters as the expected text
    // has are compared.
    EXPECT_EQ(device_details_text(c.d, std::nullopt, kEnglish).substr(0, std::string(c.platform_line).size()),
              c.platform_line);
    EXPECT_EQ(device_platform_icon_name(c.d), c.icon);
  }
  EXPECT_NE(device_details_text(blank, std::nullopt, kEnglish).find("App: Unknown\n"), std::string::npos);
  EXPECT_NE(device_details_text(blank, std::nullopt, kEnglish).find("Last seen: 01 Jan 1970 00:00 (UTC)"),
            std::string::npos);
}

struct Page {
  // The controller must stay declared above the column, whose initialiser already uses it.
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  LinkedDevicesPage page;
  WidgetId column = vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {},
                                                 std::make_unique<vw::vantrel_flex::VantrelColumn>());
  Page() { EXPECT_TRUE(qim_app_shared::app_icons::register_app_icons()); }
  // Replaces the whole details record, so nothing of an earlier call remains. The inner braces
  // release the account lock before the sync runs on the same account.
  void show(std::vector<DeviceRecord> devices, float width = 592) {
    {
      std::lock_guard lock(page.account.settings->mutex);
      page.account.settings->details.emplace();
      page.account.settings->details->devices = std::move(devices);
    }
    linked_devices_page_sync(page, *c, column, width, kEnglish);
  }
  std::vector<WidgetId> cards() { return vc::controller_children_of(*c, column); }
  // The button labels and the details text of one card.
  std::pair<std::vector<std::string>, std::string> card(WidgetId id) {
    // A card's first child is its row; in the row, child 1 holds the title and the details text,
    // and child 2 the buttons.
    const auto row = vc::controller_children_of(*c, vc::controller_children_of(*c, id)[0]);
    std::vector<std::string> labels;
    for (auto b : vc::controller_children_of(*c, row[2])) {
      labels.push_back(vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, b)->label);
    }
    const auto texts = vc::controller_children_of(*c, row[1]);
    return {labels, vc::controller_widget_as<vw::vantrel_text::VantrelText>(*c, texts[1])->text};
  }
};

TEST(LinkedDevicesPage, CardsOfferTheActionsOfTheirStateAndKeepTheirWidgets) {
  Page p;
  p.show({device("d1", "revoked"), device("d2", "blocked")});
  auto cards = p.cards();
  ASSERT_EQ(cards.size(), 2u);
  auto [revoked, revoked_text] = p.card(cards[0]);
  EXPECT_EQ(revoked, (std::vector<std::string>{"Delink", "Block"}));
  EXPECT_NE(revoked_text.find("State: Delinked"), std::string::npos);
  EXPECT_EQ(p.card(cards[1]).first, std::vector<std::string>{"Unblock"});

  // A resize and a device becoming active update the same cards in place.
  p.show({device("d1", "revoked"), device("d2", "active")}, 332);
  // Equal ids in equal order prove that the widgets were kept, not rebuilt.
  EXPECT_EQ(p.cards(), cards);
  EXPECT_EQ(p.card(cards[1]).first, (std::vector<std::string>{"Delink", "Block"}));

  // Two devices sharing an id get a card each; a vanished device loses its card.
  p.show({device("d2", "active"), device("d2", "active", "Twin")});
  auto twins = p.cards();
  ASSERT_EQ(twins.size(), 2u);
  // The first "d2" takes over the card that id already had; its twin gets a new one, not the card
  // left by "d1".
  EXPECT_EQ(twins[0], cards[1]);
  EXPECT_NE(twins[1], cards[0]);

  p.show({});
  ASSERT_EQ(p.cards().size(), 1u);
  const auto texts = vc::controller_children_of(*p.c, p.cards()[0]);
  EXPECT_EQ(vc::controller_widget_as<vw::vantrel_text::VantrelText>(*p.c, texts[0])->text, no_devices_text());
}

TEST(LinkedDevicesPage, TheCardOfTheDeviceTheAppRunsOnIsMarkedAndOffersTheSameActions) {
  {
    // The braces end the guard's hold on the client state before the page syncs.
    auto guard = core::kd_core::client_state_lock();
    guard->current_device = device("d2", "active");
  }
  Page p;
  p.show({device("d1", "active", "Phone"), device("d2", "active", "Laptop")});
  const auto title = [&](WidgetId card) {
    const auto row = vc::controller_children_of(*p.c, vc::controller_children_of(*p.c, card)[0]);
    return vc::controller_widget_as<vw::vantrel_text::VantrelText>(*p.c, vc::controller_children_of(*p.c, row[1])[0])->text;
  };
  const auto cards = p.cards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(title(cards[0]), "Phone");
  EXPECT_EQ(title(cards[1]), "Laptop \u00b7 This device");
  // Delinking or blocking this device signs it out once the service agrees:
  // its card offers both as every active device's does.
  EXPECT_EQ(p.card(cards[1]).first, (std::vector<std::string>{"Delink", "Block"}));

  // Without a known device of its own the session marks no card.
  {
    auto guard = core::kd_core::client_state_lock();
    guard->current_device.reset();
  }
  p.show({device("d1", "active", "Phone"), device("d2", "active", "Laptop")});
  // Looking the title up by the earlier card id also shows that losing the mark changed the card
  // in place.
  EXPECT_EQ(title(cards[1]), "Laptop");
}

TEST(LinkedDevicesPage, TextsWrapAtThePageWidthLessItsInsetsAndNeverPast592) {
  // The insets take 68 off the page width: 400 gives 332, 800 gives 732 and is held at 592, and 60
  // would be negative and is held at 1.
  const std::pair<float, float> cases[] = {{800, 592}, {4000, 592}, {400, 332}, {60, 1}, {0, 1}};
  for (auto [page, text] : cases) EXPECT_EQ(linked_devices_text_width(page), text) << page;
}

}  // namespace
}  // namespace qim_app_shared::pages::devices
