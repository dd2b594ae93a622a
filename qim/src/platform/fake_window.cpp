/*
 * Turns calls on a window into fields and text entries that a test reads back, with the entries in
 * the order of the calls; both drags report success.
 */
#include "platform/fake_window.h"

#include <atomic>

namespace qim::platform {
namespace {
// Shared by all fake windows, so their ids count up from 1000 and differ even when windows are
// made on several threads.
std::atomic<std::uint64_t> g_next_fake_id{1000};
}

FakeWindow::FakeWindow(PhysicalSize size_, double scale_) : size(size_), scale(scale_), m_id(g_next_fake_id++) {}

void FakeWindow::set_visible(bool v) {
  // Only the change from hidden to shown counts, so visible must still hold the old state here.
  if (v && !visible) {
    ++show_count;
    icon_when_shown = icon;
  }
  visible = v;
}

void FakeWindow::set_ime_allowed(bool allowed) {
  ime_allowed = allowed;
  calls.push_back(allowed ? "ime_on" : "ime_off");
}

void FakeWindow::set_ime_cursor_area(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
  calls.push_back("ime_area " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                  std::to_string(h));
}

void FakeWindow::set_always_on_top(bool on_top) {
  always_on_top = on_top;
  calls.push_back(on_top ? "always_on_top" : "normal_level");
}

void FakeWindow::set_min_inner_size(std::uint32_t width, std::uint32_t height) {
  min_width = width;
  min_height = height;
  calls.push_back("min_size " + std::to_string(width) + "x" + std::to_string(height));
}

bool FakeWindow::drag_move() {
  calls.push_back("drag_move");
  return true;
}

bool FakeWindow::drag_resize(vantrel_app::ResizeEdge edge) {
  // The edge is written as its number: Bottom gives "drag_resize 3".
  calls.push_back("drag_resize " + std::to_string(static_cast<int>(edge)));
  return true;
}

}  // namespace qim::platform
