/*
 * Checks how open entries take navigation keys, both inside one entry's focus order and from the
 * topmost entry down through those beneath. Opening an entry only queues it, so each test calls
 * step before it sends keys or reads the widget ids that the builder leaves in the shared Out
 * record. Most keys go through overlay_route_input, whose result says whether an entry consumed
 * the key; one test calls a dialog handler directly.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/focus.h"
#include "vantrel_overlay/runtime/tests/overlay_fixture.h"

namespace qim::vantrel_overlay::runtime {
namespace {

using namespace testing;

TEST(FocusTrap, TabAndArrowsCycleAndWrapWhileHomeAndEndJump) {
  struct Case {
    const char* name;
    std::vector<OverlayKey> keys;
    std::size_t focused;
  };
  using K = OverlayKey;
  // Each case starts with nothing focused, so the first key decides where the cycle is entered.
  // The arrow case goes 0, 1, 0, 1; four Tabs go 0, 1, 2 and back to 0.
  const Case cases[] = {
      {"first Tab takes the first key", {K::Next}, 0},
      {"first Shift+Tab takes the last key", {K::Previous}, 2},
      {"Tab wraps from the last", {K::Next, K::Next, K::Next, K::Next}, 0},
      {"Shift+Tab wraps from the first", {K::Next, K::Previous}, 2},
      {"arrows move like Tab", {K::Next, K::Right, K::Left, K::Right}, 1},
      {"End and Home", {K::Next, K::Last, K::First}, 0},
      {"End from nothing", {K::Last}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps the focus left by one from deciding where the next starts.
    OverlayFixture f;
    auto out = std::make_shared<KeysBuilder::Out>();
    f.open(dialog_spec(), 3, HandlerKind::Dialog, out);
    f.step();
    for (OverlayKey k : c.keys) EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, k));
    EXPECT_EQ(f.controller->focused, out->keys[c.focused]);
  }
}

TEST(FocusTrap, EnterTapsTheDefaultFromATextFieldAndOtherwiseTheCurrentItem) {
  OverlayFixture f;
  auto out = std::make_shared<KeysBuilder::Out>();
  // Two keys (the first is the default action) and a text field.
  f.open(dialog_spec(), 3, HandlerKind::Dialog, out, 1, true);
  f.step();
  vantrel_controller::controller_focus_widget(*f.controller, out->keys[2]);
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Activate));
  EXPECT_EQ(*out->taps[0], 1);
  EXPECT_EQ(*out->taps[1], 0);

  // From the text field at index 2, the first Next wraps to 0 and the second reaches 1, a plain
  // key that is not the default.
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  EXPECT_EQ(f.controller->focused, out->keys[1]);
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Activate));
  EXPECT_EQ(*out->taps[1], 1);
  // The counters add up over the whole test, so a 1 here means that the second Enter did not tap
  // the default again.
  EXPECT_EQ(*out->taps[0], 1);
}

// Ctrl+Enter taps the default action from wherever the focus is, a key that
// is not the default included; an entry without a default leaves it alone.
TEST(FocusTrap, CtrlEnterTapsTheDefaultFromAnyItem) {
  OverlayFixture f;
  auto out = std::make_shared<KeysBuilder::Out>();
  f.open(dialog_spec(), 3, HandlerKind::Dialog, out, 1, true);
  f.step();
  // Plain Enter would tap this key itself, as the test before shows, so the focus here tells the
  // two commands apart.
  vantrel_controller::controller_focus_widget(*f.controller, out->keys[1]);
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::ActivateDefault));
  EXPECT_EQ(*out->taps[0], 1);
  EXPECT_EQ(*out->taps[1], 0);

  OverlayFixture plain;
  auto keys = std::make_shared<KeysBuilder::Out>();
  plain.open(dialog_spec(), 2, HandlerKind::Dialog, keys);
  plain.step();
  // Without a default action the key is reported as not consumed, and the first key does not stand
  // in for one.
  EXPECT_FALSE(overlay_route_input(plain.overlays, *plain.controller, OverlayKey::ActivateDefault));
  EXPECT_EQ(*keys->taps[0], 0);
}

TEST(FocusTrap, DialogProviderRebuildsTheOrderFromScopesAndFocus) {
  OverlayFixture f;
  auto out = std::make_shared<KeysBuilder::Out>();
  // The entry gets no handler of its own, because the test builds one from its own trap and calls
  // it without routing.
  f.open(dialog_spec(), 3, HandlerKind::None, out);
  f.step();
  FocusTrap trap;
  // The content id exists only once the step has built the entry.
  trap.scopes = {f.entry(0).content};
  // The provider puts the last key first; the scope adds all three after it.
  *trap.order_provider = [out](VantrelController&) { return std::vector<WidgetId>{out->keys[2]}; };
  EntryKeyHandler handler = dialog_key_handler(trap);
  // Starts from the widget that the provider puts at index 0.
  vantrel_controller::controller_focus_widget(*f.controller, out->keys[2]);
  EXPECT_TRUE(handler(*f.controller, OverlayKey::Next));  // index 0 → 1: the scope's first key
  EXPECT_EQ(f.controller->focused, out->keys[0]);
  EXPECT_TRUE(handler(*f.controller, OverlayKey::Previous));
  EXPECT_EQ(f.controller->focused, out->keys[2]);
}

TEST(KeyRouting, KeysGoTopmostFirstAndPassEntriesThatDoNotTakeThem) {
  OverlayFixture f;
  auto menu = std::make_shared<KeysBuilder::Out>();
  auto custom = std::make_shared<KeysBuilder::Out>();
  // Entries are stacked in the order they are opened, so the menu lies at the bottom and the
  // custom entry on top.
  f.open(dialog_spec(), 2, HandlerKind::Menu, menu);
  f.open(hint_spec(), 0, HandlerKind::None);  // no handler: never stops a key
  f.open(hint_spec(), 2, HandlerKind::Custom, custom);
  f.step();
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Left));
  // With nothing focused before, Left enters the menu's two keys from the end, at index 1.
  EXPECT_EQ(f.controller->focused, menu->keys[1]);  // the custom entry let Left through
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  // The custom entry is asked first and takes Next. The focus was on a menu key, outside its own
  // keys, so it starts at its first.
  EXPECT_EQ(f.controller->focused, custom->keys[0]);

  OverlayFixture empty;
  empty.open(hint_spec(), 0, HandlerKind::Menu);
  empty.step();
  // A menu handler with no keys to move between leaves the key unconsumed.
  EXPECT_FALSE(overlay_route_input(empty.overlays, *empty.controller, OverlayKey::Next));
}

TEST(KeyRouting, AHandlerThatClosesItsOwnEntryConsumesTheKey) {
  OverlayFixture f;
  const OverlayId id = f.open(dialog_spec());
  f.step();
  // Set directly on the runtime's record, which exists only after the step. The handler calls back
  // into the runtime, and taking the runtime's lock twice on one thread is fatal, so routing must
  // not hold it during the call.
  f.overlays.runtime->entries[0].key_handler = [&](VantrelController&, OverlayKey) {
    overlay_close(f.overlays, id);
    return true;
  };
  EXPECT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Activate));
  // The close is only queued, so the entry stays open until the next step; the assertion also
  // guards the entry access that follows.
  ASSERT_EQ(f.open_ids().size(), 1u);
  EXPECT_TRUE(f.entry(0).key_handler != nullptr);  // put back after the call
  f.step();
  EXPECT_TRUE(f.open_ids().empty());
}

}  // namespace
}  // namespace qim::vantrel_overlay::runtime
