/*
 * Checks the platform layer from plain helpers up to the live SDL loop. The first tests call key
 * translation, wait rounding, icon building and the error box directly and need no display. The
 * last one runs a real loop whose handler creates a hidden window, starts a sender thread and
 * exits once three events and one more wake-up have been seen. The handler's fields carry the
 * results back, and the test reads them after run has returned and the sender is joined.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/sdl_keys.h"

namespace qim::platform {
namespace {

using namespace std::chrono_literals;

TEST(SdlKeys, LogicalKeys) {
  struct Case { std::int32_t keycode; KeyKind kind; NamedKey named; const char* character; };
  const Case cases[] = {
      {SDLK_SPACE, KeyKind::Named, NamedKey::Space, ""},
      {SDLK_RETURN, KeyKind::Named, NamedKey::Enter, ""},
      {SDLK_KP_ENTER, KeyKind::Named, NamedKey::Enter, ""},
      {SDLK_TAB, KeyKind::Named, NamedKey::Tab, ""},
      {SDLK_F12, KeyKind::Named, NamedKey::F12, ""},
      {SDLK_a, KeyKind::Character, NamedKey::Other, "a"},
      {SDLK_z, KeyKind::Character, NamedKey::Other, "z"},
      {0xe4, KeyKind::Character, NamedKey::Other, "\xc3\xa4"},  // ä on a German layout
      {SDLK_LSHIFT, KeyKind::Named, NamedKey::Other, ""},
      {SDLK_UNKNOWN, KeyKind::Unidentified, NamedKey::Other, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keycode);
    const LogicalKey key = logical_key_from_sdl(c.keycode);
    EXPECT_EQ(key.kind, c.kind);
    // The named field has meaning for named keys only; NamedKey::Other in the character rows is
    // just a filler.
    if (c.kind == KeyKind::Named) {
      EXPECT_EQ(key.named, c.named);
    }
    EXPECT_EQ(key.character, c.character);
  }
  struct Typed { std::int32_t keycode; const char* text; bool own; };
  // Text is a key's own when the key itself would type it. SDLK_a accepts "a" and the shifted "A"
  // but not "b" or "ab". Enter owns no text, not even "\r", and a composed character after Space
  // belongs to the input method.
  const Typed typed[] = {
      {SDLK_SPACE, " ", true},         {SDLK_a, "a", true},       {SDLK_a, "A", true},
      {0xe4, "\xc3\xa4", true},        {SDLK_a, "b", false},      {SDLK_a, "ab", false},
      {SDLK_RETURN, "\r", false},      {SDLK_RETURN, "\xe4\xbd\xa0", false},
      {SDLK_SPACE, "\xe4\xbd\xa0", false}, {SDLK_LSHIFT, "a", false},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(std::to_string(t.keycode) + " " + t.text);
    EXPECT_EQ(key_types_text(t.keycode, t.text), t.own);
  }
  // Left and right keys fold into one bit per modifier, giving 0x4 | 0x20 = 0x24; Alt has no bit
  // in the mask.
  EXPECT_EQ(modifier_mask_from_sdl(KMOD_LSHIFT | KMOD_RCTRL), kShiftMask | kControlMask);
  EXPECT_EQ(modifier_mask_from_sdl(KMOD_ALT), 0u);
}

TEST(EventLoopWait, TimeoutsRoundUpToWholeMilliseconds) {
  const Instant now = Instant{} + 5s;
  EXPECT_EQ(wait_timeout_ms(now, now), 0);
  EXPECT_EQ(wait_timeout_ms(now, now - 1ms), 0);
  // Rounding down would turn 1 ns into a wait of 0 and wake the loop before its deadline. So 16.67
  // ms becomes 17, while an exact 2 ms stays 2.
  EXPECT_EQ(wait_timeout_ms(now, now + 1ns), 1);
  EXPECT_EQ(wait_timeout_ms(now, now + 16'666'667ns), 17);
  EXPECT_EQ(wait_timeout_ms(now, now + 2ms), 2);
}

TEST(WindowIconTest, PixelsMustFillTheSizeExactly) {
  struct Case { std::uint32_t w, h; std::size_t bytes; bool ok; };
  // A size of 2x2 needs 2 * 2 * 4 = 16 bytes, so 15 and 17 both fail. In the last row 0 bytes do
  // match the product, yet the empty size is refused.
  const Case cases[] = {
      {2, 2, 16, true}, {256, 256, 256 * 256 * 4, true}, {2, 2, 15, false}, {2, 2, 17, false}, {0, 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.bytes));
    auto icon = make_window_icon(c.w, c.h, std::vector<std::uint8_t>(c.bytes, 0x80));
    ASSERT_EQ(icon.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ((*icon)->rgba.size(), c.bytes);
    }
  }
}

TEST(MessageBox, OverrideReceivesTitleAndText) {
  std::string seen;
  set_error_box_override([&](std::string_view title, std::string_view text) {
    seen = std::string(title) + "|" + std::string(text);
  });
  show_error_box("tavik.cal startup error", "tavik.cal could not start.");
  // The override writes to the local string by reference, so it is removed before that string goes
  // out of scope.
  set_error_box_override({});
  EXPECT_EQ(seen, "tavik.cal startup error|tavik.cal could not start.");
}

// Drives the real SDL loop under the test display: a window is created hidden
// with an icon,
// runtime events posted from another thread arrive in order, a deadline wait
// wakes the loop, and exit ends it.
class RecordingHandler : public ApplicationHandler {
 public:
  void resumed(ActiveEventLoop& loop) override {
    auto icon = make_window_icon(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0xff));
    ASSERT_TRUE(icon);
    auto created = loop.create_window({.title = "platform test", .decorations = false, .visible = false,
                                       .logical_width = 320, .logical_height = 240, .icon = *icon});
    ASSERT_TRUE(created) << created.error().message << ": " << created.error().cause;
    window = *created;
    EXPECT_FALSE(window->is_visible());
    // Logical and physical sizes agree only at a scale factor of 1, which the test expects of its
    // display.
    EXPECT_EQ(window->inner_size(), (PhysicalSize{320, 240}));
    // The thread gets its own copy of the proxy and so shares no handler state with the loop
    // thread.
    sender = std::thread([proxy = *proxy] {
      for (std::uint64_t i = 1; i <= 3; ++i) (void)proxy.send(vantrel_app::RuntimeEvent::render_complete(i));
    });
  }
  void suspended(ActiveEventLoop&) override {}
  void window_event(ActiveEventLoop&, std::uint64_t, const WindowEvent&) override {}
  void user_event(ActiveEventLoop& loop, vantrel_app::RuntimeEvent event) override {
    received.push_back(std::get<vantrel_app::RenderCompleteEvent>(event.payload).target);
    // Nothing else is posted after the third event, so this deadline is what wakes the loop again.
    if (received.size() == 3) loop.set_wait_until(std::chrono::steady_clock::now() + 5ms);
  }
  void about_to_wait(ActiveEventLoop& loop) override {
    ++waits;
    // The first call after the third event makes after_all 1 and lets the loop wait; the next
    // makes it 2 and exits. Until all three have arrived the short circuit leaves after_all at 0.
    if (received.size() == 3 && ++after_all > 1) loop.exit();
  }

  std::optional<vantrel_app::RuntimeEventProxy> proxy;
  std::shared_ptr<Window> window;
  std::thread sender;
  std::vector<std::uint64_t> received;
  int waits = 0;
  int after_all = 0;
};

TEST(SdlEventLoop, DeliversRuntimeEventsInOrderAndWakesAtDeadlines) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
  auto loop = create_sdl_event_loop();
  ASSERT_TRUE(loop) << loop.error().cause;
  RecordingHandler handler;
  // Must be set before run, because resumed dereferences it.
  handler.proxy = (*loop)->create_proxy();
  ASSERT_TRUE((*loop)->run(handler));
  // Destroying a thread that is still joinable would terminate the process.
  handler.sender.join();
  EXPECT_EQ(handler.received, (std::vector<std::uint64_t>{1, 2, 3}));
  handler.window.reset();
}

}  // namespace
}  // namespace qim::platform
