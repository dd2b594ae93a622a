#pragma once
// A window without a windowing system, for tests of the runtime: it records
// what was asked of it and reports the size and state the test sets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace qim::platform {

class FakeWindow : public Window {
 public:
  explicit FakeWindow(PhysicalSize size = {800, 600}, double scale = 1.0);

  std::uint64_t id() const override { return m_id; }
  PhysicalSize inner_size() const override { return size; }
  double scale_factor() const override { return scale; }
  bool is_maximized() const override { return maximized; }
  bool is_visible() const override { return visible; }
  void set_visible(bool v) override;
  void set_icon(const std::shared_ptr<const WindowIcon>& i) override { icon = i; }
  void request_redraw() override { ++redraw_requests; }
  void set_ime_allowed(bool allowed) override;
  void set_ime_cursor_area(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) override;
  void minimize() override { calls.push_back("minimize"); }
  void maximize() override { calls.push_back("maximize"); maximized = true; }
  void restore() override { calls.push_back("restore"); maximized = false; }
  void set_always_on_top(bool on_top) override;
  void set_min_inner_size(std::uint32_t width, std::uint32_t height) override;
  void reapply_inner_size() override { calls.push_back("reapply_inner_size"); }
  bool drag_move() override;
  bool drag_resize(vantrel_app::ResizeEdge edge) override;
  void set_cursor(CursorIcon icon) override { cursor = icon; }
  std::optional<std::uint32_t> refresh_rate_millihertz() const override { return refresh_millihertz; }
  void* native_window() const override { return nullptr; }

  // State the test sets and reads back.
  PhysicalSize size;
  double scale = 1.0;
  bool maximized = false;
  bool visible = false;
  bool always_on_top = false;
  std::optional<std::uint32_t> refresh_millihertz = 60'000;
  int redraw_requests = 0;
  int show_count = 0;
  std::shared_ptr<const WindowIcon> icon;
  /// The icon set when the window was last shown.
  std::shared_ptr<const WindowIcon> icon_when_shown;
  bool ime_allowed = false;
  std::optional<std::uint32_t> min_width, min_height;
  CursorIcon cursor = CursorIcon::Arrow;
  std::vector<std::string> calls;

 private:
  std::uint64_t m_id;
};

}  // namespace qim::platform
