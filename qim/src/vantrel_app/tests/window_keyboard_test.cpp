// The keyboard as a user meets it: keys typed through the X server reach the
// whole program's widgets through the real SDL adaptor, with text input off
// for a button and on for a text field.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "vantrel_app/clear_renderer/clear_renderer.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
namespace vw = vantrel_widgets;

// What the widgets saw; written on the UI thread, read by the driver.
struct Typed {
  std::atomic<int> button_taps{0};
  std::atomic<bool> button_focused{false};
  std::atomic<bool> field_focused{false};
  std::atomic<int> field_enters{0};
  std::mutex mutex;
  std::string field_text;
  std::string text() {
    std::lock_guard lock(mutex);
    return field_text;
  }
};

class Button : public vw::VantrelWidget {
 public:
  explicit Button(Typed& typed) : m_typed(typed) {}
  vw::WidgetTypeId type_id() const override { return vw::widget_type_id("tests::runtime::Button"); }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::runtime::Button"; }
  void render(vw::DisplayList&, const vw::Rect&, const vw::LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  bool set_focused(bool focused) override {
    m_typed.button_focused = focused;
    return true;
  }
  bool tap(float, float, const vw::Rect&, const vw::LayoutContext&) override {
    ++m_typed.button_taps;
    return true;
  }

 private:
  Typed& m_typed;
};

class Field : public vw::VantrelWidget {
 public:
  explicit Field(Typed& typed) : m_typed(typed) {}
  vw::WidgetTypeId type_id() const override { return vw::widget_type_id("tests::runtime::Field"); }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::runtime::Field"; }
  void render(vw::DisplayList&, const vw::Rect&, const vw::LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  bool wants_navigation_keys() const override { return true; }
  bool set_focused(bool focused) override {
    m_typed.field_focused = focused;
    return true;
  }
  bool key_action(vw::KeyAction action) override {
    if (action != vw::KeyAction::Enter) return false;
    ++m_typed.field_enters;
    return true;
  }
  bool text_input(std::string_view text) override {
    std::lock_guard lock(m_typed.mutex);
    m_typed.field_text += text;
    return true;
  }

 private:
  Typed& m_typed;
};

class KeyboardHost : public testing::PlainHost {
 public:
  KeyboardHost(std::string title, Typed& typed) : PlainHost(std::move(title)), m_typed(typed) {}
  void build_views(vc::VantrelController& controller, OverlayHandle*) override {
    vc::controller_insert_widget(controller, std::nullopt, vw::Rect{-1, 1, 1, 1}, {}, std::make_unique<Button>(m_typed));
    vc::controller_insert_widget(controller, std::nullopt, vw::Rect{0, 1, 1, 1}, {}, std::make_unique<Field>(m_typed));
  }

 private:
  Typed& m_typed;
};

using WindowKeyboardTest = testing::WindowProgramTest;

TEST_F(WindowKeyboardTest, SpacePressesAFocusedButtonAndTextReachesAField) {
  // A display of its own: a window of a test running beside it could take
  // the focus and the keys.
  const testing::RunDisplay display;
  Typed typed;
  std::string window;
  auto keys = [&](const std::string& what) { testing::run_command("xdotool " + what + " 2>/dev/null"); };
  const int status = testing::run_program(
      [&] { return std::make_unique<KeyboardHost>(title, typed); },
      clear_renderer::make_clear_renderer({0.0, 0.0, 0.0, 1.0}), [&] {
        if (!testing::wait_until([&] { return !(window = testing::visible_window(title)).empty(); })) return;
        keys("windowfocus --sync " + window);
        keys("key Tab");
        if (!testing::wait_until([&] { return typed.button_focused.load(); })) return;
        keys("key space");
        // Each step waits until the last one has arrived, so that text input
        // is on before the field is typed into.
        if (!testing::wait_until([&] { return typed.button_taps.load() > 0; })) return;
        keys("key Tab");
        if (!testing::wait_until([&] { return typed.field_focused.load(); })) return;
        keys("type --delay 20 'a b'");
        keys("key Return type x");
        testing::wait_until([&] { return typed.text() == "a bx" && typed.field_enters.load() == 1; });
        // Anything that would arrive twice has arrived once a later key has:
        // the server hands keys over in order, so Tab taking the focus off
        // the field comes after all of them.
        keys("key Tab");
        testing::wait_until([&] { return !typed.field_focused.load(); });
        runtime_post_window_command({.kind = WindowCommandKind::Close});
      });

  EXPECT_EQ(status, 0);
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(typed.button_taps.load(), 1);
  EXPECT_EQ(typed.text(), "a bx");
  EXPECT_EQ(typed.field_enters.load(), 1);
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
