/*
 * Creates controllers, looks up mounted widgets by id and reads the metrics switch. Lookups go
 * from id to a position in the entry list, and an unknown id gives null, which callers must check.
 * The switch is read from the environment once per process and copied into each controller as it
 * is made.
 */
#include "vantrel_controller/vantrel_controller.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

namespace qim::vantrel_controller {
namespace {
// Atomic, so controllers created on different threads get different numbers. Counting starts at 1,
// leaving 0 as the member's default.
std::atomic<std::uint64_t> g_next_instance{1};
}

bool LayoutProps::same_as(const LayoutProps& o) const {
  // Limits compare as optionals, so an unset limit differs from one set to 0.
  return z == o.z && clip_children == o.clip_children && hit_mode == o.hit_mode && flex == o.flex &&
         min_width == o.min_width && min_height == o.min_height && max_width == o.max_width &&
         max_height == o.max_height;
}

VantrelController::VantrelController(Viewport vp)
    : instance(g_next_instance.fetch_add(1)), viewport(vp), metrics(controller_metrics_enabled()),
      clock([] { return std::chrono::steady_clock::now(); }) {
  // Set in the body because clock is declared after activity and is not yet constructed when
  // activity is.
  activity.started = clock();
}

VantrelController::~VantrelController() = default;

std::unique_ptr<VantrelController> controller_new(Viewport viewport) {
  return std::make_unique<VantrelController>(viewport);
}

// The pointer leads into a vector, so adding or removing entries can invalidate it; keep the id
// and look it up again. A position past the end counts as not mounted.
MountedWidget* controller_entry(VantrelController& c, WidgetId id) {
  auto it = c.index.find(id);
  if (it == c.index.end() || it->second >= c.entries.size()) return nullptr;
  return &c.entries[it->second];
}

const MountedWidget* controller_entry(const VantrelController& c, WidgetId id) {
  auto it = c.index.find(id);
  if (it == c.index.end() || it->second >= c.entries.size()) return nullptr;
  return &c.entries[it->second];
}

VantrelWidget* controller_widget(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  return e ? e->widget.get() : nullptr;
}

// Blanks are trimmed only at the ends: " On\n" switches it on, while "on 1" and "2" do not.
bool metrics_switch_on(const char* value) {
  if (!value) return false;
  // The same reading as every other user of the switch: trimmed, any case.
  std::string_view s(value);
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  std::string lower(s);
  for (char& ch : lower) {
    // Only A to Z are lowered, so the result does not depend on the locale.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return lower == "1" || lower == "on" || lower == "yes" || lower == "true";
}

bool controller_metrics_enabled() {
  static const bool enabled = metrics_switch_on(std::getenv("QIM_ENABLE_METRICS"));
  return enabled;
}

}  // namespace qim::vantrel_controller
