#pragma once
// One widget (a picture, say) shown over the whole window in a dimmed,
// dismissible frame that keeps its size rules as the window changes.

#include <array>
#include <cstdint>
#include <memory>

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_overlay::dialog {

enum class ViewFit : std::int32_t { Free = 0, KeepAspect = 1 };

struct ContentView {
  std::unique_ptr<vantrel_widgets::VantrelWidget> content;
  ViewFit fit = ViewFit::Free;
  float aspect = 1.0f;  // width over height
  std::array<float, 2> min_size{};
  std::array<float, 2> max_size{};
  runtime::Insets content_insets;
  bool avoid_bottom_inset = false;
};

/// The view's size in a window of logical size `window`, 24 px from every edge.
std::array<float, 2> view_fit_size(std::array<float, 2> window, std::array<float, 2> min_size,
                                   std::array<float, 2> max_size, ViewFit fit, float aspect);

/// Opens the view; answers its id at once.
runtime::OverlayId overlay_open_view(const runtime::OverlayHandle& handle, ContentView view);

}  // namespace qim::vantrel_overlay::dialog
