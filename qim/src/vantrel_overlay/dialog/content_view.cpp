/*
 * Opens a single widget as a dialog-like overlay and sizes it again on each frame.
 * overlay_open_view queues a ViewBuilder with the application dialog's spec; its build mounts the
 * widget and leaves a frame hook behind. The hook asks view_fit_size for the size and places the
 * root, host and content from it, so a resized window needs no other notice.
 */
#include "vantrel_overlay/dialog/content_view.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
constexpr float kViewMargin = 24.0f;

// The minimum beats both the maximum and the room. A maximum of 0 does not mean unlimited: with a
// minimum of 0 it gives a side of 1.
float fit_axis(float minimum, float maximum, float room) {
  const float min_v = std::max(minimum, 1.0f);
  const float cap = std::max(maximum, min_v);
  return room >= min_v ? std::min(cap, room) : min_v;
}

class ViewBuilder final : public runtime::EntryBuilder {
 public:
  explicit ViewBuilder(ContentView view) : m_view(std::move(view)) {}

  runtime::BuiltEntry build(OverlayHandle&, VantrelController& c, const runtime::EntryChrome& chrome,
                            const runtime::OverlaySpec& spec) override {
    const WidgetId content = vc::controller_insert_child(c, chrome.content, vantrel_widgets::Rect{}, {},
                                                         std::move(m_view.content));
    runtime::BuiltEntry built;
    built.self_placed = true;
    // The hook holds copies of ids and settings, because it goes on running after build has
    // returned.
    built.frame_hook = [content, root = chrome.root, host = chrome.content, fit = m_view.fit, aspect = m_view.aspect,
                        min_size = m_view.min_size, max_size = m_view.max_size, insets = m_view.content_insets,
                        avoid = spec.avoid_bottom_inset](VantrelController& c, const runtime::EntryFrameContext&) {
      const std::array<float, 2> window = runtime::logical_window_size(c.viewport);
      const auto [w, h] = view_fit_size(window, min_size, max_size, fit, aspect);
      vc::controller_set_rect(c, root, runtime::to_normalised({0, 0, w, h}, window));
      vc::controller_set_rect(c, host, runtime::to_normalised({0, 0, w, h}, window));
      const runtime::Insets in{std::max(insets.left, 0.0f), std::max(insets.right, 0.0f), std::max(insets.top, 0.0f),
                               std::max(insets.bottom, 0.0f)};
      // Rectangles are given by their centre, so uneven insets shift the content by half their
      // difference: 20 on the left alone moves it 10 to the right and makes it 20 narrower.
      vc::controller_set_rect(c, content,
                              runtime::to_normalised({(in.left - in.right) / 2, (in.top - in.bottom) / 2,
                                                      std::max(w - in.left - in.right, 0.0f),
                                                      std::max(h - in.top - in.bottom, 0.0f)},
                                                     window));
      // Must come after the placing above, which puts the root back in the centre each frame; the
      // lift is then worked out afresh and does not add up.
      keep_focus_above_inset(c, root, avoid);
    };
    return built;
  }

 private:
  ContentView m_view;
};

}  // namespace

std::array<float, 2> view_fit_size(std::array<float, 2> window, std::array<float, 2> min_size,
                                   std::array<float, 2> max_size, ViewFit fit, float aspect) {
  const std::array<float, 2> room{std::max(window[0] - 2 * kViewMargin, 1.0f), std::max(window[1] - 2 * kViewMargin, 1.0f)};
  float width = fit_axis(min_size[0], max_size[0], room[0]);
  float height = fit_axis(min_size[1], max_size[1], room[1]);
  if (fit != ViewFit::KeepAspect) return {width, height};
  // Keeps the divisions below away from zero.
  const float a = std::max(aspect, 0.01f);
  const float implied_by_width = std::max(std::max(width, 1.0f) / a, 1.0f);
  // The side with less room decides. With 800 × 600 available, aspect 2 needs a height of 400 and
  // gives 800 × 400; aspect 1 would need 800, so the width drops to 600.
  if (height < implied_by_width) {
    width = std::max(a * std::max(height, 1.0f), 1.0f);
  } else {
    height = implied_by_width;
  }
  // The minimums are applied last and may push the view past its maximum or the window: 800 × 400
  // at aspect 2 with a minimum height of 500 becomes 1000 × 500.
  const float min_w = min_size[0], min_h = std::max(min_size[1], 1.0f);
  const bool widened = min_w > width;
  const float implied = widened ? std::max(min_w / a, 1.0f) : height;
  if (min_h > implied) return {std::max(a * min_h, 1.0f), min_h};
  return {widened ? min_w : width, implied};
}

runtime::OverlayId overlay_open_view(const runtime::OverlayHandle& handle, ContentView view) {
  // The view's frame is always the same: a dimmed, dismissible dialog surface.
  runtime::OverlaySpec spec = application_dialog_spec();
  spec.padding = {};
  spec.dismiss_on_barrier_tap = true;
  // Read before `view` is moved into the builder below.
  spec.avoid_bottom_inset = view.avoid_bottom_inset;
  return runtime::overlay_queue_open(handle, runtime::CommandKind::OpenView, std::move(spec),
                                     std::make_unique<ViewBuilder>(std::move(view)));
}

}  // namespace qim::vantrel_overlay::dialog
