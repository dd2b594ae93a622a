#pragma once
// A renderer that does what another does and tells a watcher outside the
// window of each frame it prepared: how the frame-count and shown-text
// files learn of drawn frames without the renderer knowing of them.

#include <functional>
#include <memory>

namespace qim::vantrel_app::renderer_port {
class RendererServices;
class FrameSceneSource;
}  // namespace qim::vantrel_app::renderer_port

namespace qim_app_shared::host {

/// Runs on the thread that prepared the frame, right after, with the
/// frame's source (whose controller is then safe to read).
using PreparedFrameWatcher = std::function<void(qim::vantrel_app::renderer_port::FrameSceneSource&)>;

/// `inner`, with `watcher` told of every frame it prepares.
std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices> watch_prepared_frames(
    std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices> inner, PreparedFrameWatcher watcher);

}  // namespace qim_app_shared::host
