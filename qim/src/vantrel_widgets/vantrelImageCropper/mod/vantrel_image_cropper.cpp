/*
 * Connects the cropper's shared state to the controller's layout, wheel, redraw and after-frame
 * calls. Methods borrow the state through the handle for the length of their work. wheel_pointer
 * records whether the pointer is over the strip and scroll_by_wheel acts on that record, so the
 * position has to arrive before the delta. While a job is busy the widget keeps asking for frames,
 * and poll_after_frame later hands the finished output to the page.
 */
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log.h"
#include "vantrel_widgets/vantrelImageCropper/mod/widget_space.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_layout.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_log.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {
// Both type_id and type_name derive from this string, so the two cannot disagree.
constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_image_cropper::VantrelImageCropper";
// 8,333,333 ns is about 1/120 s.
constexpr auto kOneFrame = std::chrono::nanoseconds(8'333'333);
}  // namespace

VantrelImageCropper::VantrelImageCropper(ImageCropperConfig config, ImageCropperHandle handle)
    : m_config(std::move(config)), m_handle(std::move(handle)), m_clock([] { return std::chrono::steady_clock::now(); }) {}

WidgetTypeId VantrelImageCropper::type_id() const { return widget_type_id(kTypeName); }
std::string_view VantrelImageCropper::type_name() const { return kTypeName; }

void VantrelImageCropper::on_arranged(const Rect& rect, const LayoutContext&) { m_position = {rect.x, rect.y}; }

std::optional<Instant> VantrelImageCropper::next_deadline() const {
  // This method is const while m_handle is borrowed through a non-const reference, hence the cast.
  auto& handle = const_cast<ImageCropperHandle&>(m_handle);
  auto s = handle.borrow();
  if (!image_cropper_is_busy(*s)) return std::nullopt;
  return m_clock() + kOneFrame;
}

bool VantrelImageCropper::take_redraw_request() {
  // The exchange stands first so that the request is consumed even while busy; with the operands
  // swapped, the short circuit would leave the flag set for a later call.
  auto s = m_handle.borrow();
  // While busy every frame is drawn: the render pass takes in the workers'
  // messages and the spinner turns.
  return std::exchange(s->redraw_requested, false) || image_cropper_is_busy(*s);
}

std::optional<float> VantrelImageCropper::height_for_width(float, const LayoutContext&) { return 640.0f; }
std::optional<float> VantrelImageCropper::intrinsic_width(const LayoutContext&) { return 720.0f; }

void VantrelImageCropper::wheel_pointer(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const CropPoint p = WidgetSpace{local, ctx}.to_widget(x, y);
  auto s = m_handle.borrow();
  // A strip rectangle of zero width counts as no strip, whatever the pointer position.
  s->pointer_in_strip = s->strip_rect.width > 0 && s->strip_rect.contains(p);
}

bool VantrelImageCropper::scroll_by_wheel(float delta, const LayoutContext& ctx) {
  auto s = m_handle.borrow();
  if (image_cropper_is_busy(*s)) return false;
  if (s->pointer_in_strip) {
    auto& scroll = s->strip_scroll;
    const float before = scroll.offset;
    // The offset moves by half the logical width per unit of delta: ctx.width 1600, scale 2 and
    // delta 0.1 give 0.1 * 800 / 2 = 40.
    const float moved = scroll.offset + delta * (ctx.width / std::max(ctx.scale, 0.1f)) / 2;
    // The minimum is applied last, so it wins should the maximum ever lie below it, a case
    // std::clamp does not allow.
    scroll.offset = std::max(scroll.minimum, std::min(moved, scroll.maximum));
    // At either end of the range the offset stays put and the answer is false.
    return std::fabs(scroll.offset - before) > std::numeric_limits<float>::epsilon();
  }
  if (!s->preview) return false;
  // The two factors nearly cancel, 1.08 * 0.925 = 0.999, so a step in and a step out return almost
  // to the same zoom.
  return image_cropper_set_zoom(*s, s->zoom * (delta < 0 ? 1.08f : 0.925f));
}

bool VantrelImageCropper::clear_pointer_state() {
  auto s = m_handle.borrow();
  // Must be read before the resets below, which erase what it reports.
  const bool active = s->drag || s->pressed_control;
  s->drag.reset();
  s->pressed_control.reset();
  s->strip_drag = StripDrag::Idle;
  s->pointer_in_strip = false;
  return active;
}

bool VantrelImageCropper::pointer_cancel(const Rect&, const LayoutContext&) { return clear_pointer_state(); }

std::optional<std::vector<ChildPlacement>> VantrelImageCropper::arrange_children(
    const Rect& local, const std::vector<ChildLayout>& children, const LayoutContext& ctx) {
  const CropperSlotWidgets slots = *m_slots;
  // With no slot filled, the state is left untouched and no layout is applied here.
  if (std::none_of(slots.begin(), slots.end(), [](const auto& id) { return id.has_value(); })) return std::nullopt;
  auto s = m_handle.borrow();
  const bool busy = image_cropper_is_busy(*s);
  s->edit_tools_locked = !busy;
  const WidgetSpace space{local, ctx};
  const CropperLayout layout = compute_cropper_layout(m_config, space.width(), space.height(), busy || s->preview);
  image_cropper_apply_layout(*s, layout);
  std::vector<ChildPlacement> out;
  for (const ChildLayout& child : children) {
    // These defaults stand for each child while busy, and for a child whose id is in no slot.
    // Every child still gets one entry, in input order.
    ChildPlacement placement{child.requested, false};
    if (!busy) {
      for (std::size_t slot = 0; slot < 4; ++slot) {
        // An empty slot never equals an id, so it is passed over here too.
        if (slots[slot] != child.id) continue;
        const CropBox& r = layout.control_slots[slot].rect;
        // The widget becomes a centred square of at most 28 px: a 40 by 24 slot gives side 24, and
        // with the slot at x 10 its edges fall at 18 and 42.
        const float side = std::max(std::min({r.width, r.height, 28.0f}), 0.0f);
        const float scale = std::max(ctx.scale, 0.1f);
        const auto snap = [scale](float v) { return std::round(v * scale) / scale; };
        const float x0 = snap(r.x + (r.width - side) / 2), y0 = snap(r.y + (r.height - side) / 2);
        const float x1 = snap(r.x + (r.width + side) / 2), y1 = snap(r.y + (r.height + side) / 2);
        placement = {space.to_units({x0, y0, x1 - x0, y1 - y0}), true};
        break;
      }
    }
    out.push_back(placement);
  }
  return out;
}

bool VantrelImageCropper::poll_after_frame() {
  // Declared outside the block so that the callback and its result outlive the borrow.
  std::optional<CompletionCallback> callback;
  std::optional<CropOutputResult> result;
  bool changed = false;
  {
    auto s = m_handle.borrow();
    // Runs before the test below, so an output taken in by this call is already visible to it.
    changed = image_cropper_take_output(*s);
    if (s->completion_callback && s->completed_output && s->output_presented) {
      callback = std::move(s->completion_callback);
      // Moving from an optional leaves it engaged, so without the reset the next poll would still
      // find a callback. The same holds for the output below.
      s->completion_callback.reset();
      result = std::move(s->completed_output);
      s->completed_output.reset();
      s->output_presented = false;
      s->redraw_requested = true;
      s->notify_requested = false;
      changed = true;
    } else if (!s->completion_callback && s->completed_output) {
      // The output stays in the state, so a callback registered later can still receive it.
      log::warn(kCropperLogTarget, "image cropper: output completed but no completion callback is registered");
    }
    // The notification is folded into the answer and cleared under the same borrow, so each
    // request is reported once.
    changed = changed || s->notify_requested;
    s->notify_requested = false;
  }
  // The state is released before the page hears of the result, so the page
  // may start the next request from inside its callback.
  if (callback) {
    log::info(kCropperLogTarget, "image cropper: dispatching output completion callback");
    (*callback)(std::move(*result));
    log::info(kCropperLogTarget, "image cropper: output completion callback returned");
    cropper_request_frame();
  }
  return changed;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
