#pragma once
// A renderer that does what another does and tells watchers outside the
// window of each frame it prepared and, when asked, each it presented: how
// the frame-count, shown-text and first-frames files learn of frames
// without the renderer knowing of them.

#include <functional>
#include <memory>

namespace qim::vantrel_app::renderer_port {
class RendererServices;
class FrameSceneSource;
struct PreparedFrame;
struct FrameStatistics;
}  // namespace qim::vantrel_app::renderer_port

namespace qim_app_shared::host {

/// Runs on the thread that prepared the frame, right after, with the
/// frame's source (whose controller is then safe to read).
using PreparedFrameWatcher = std::function<void(qim::vantrel_app::renderer_port::FrameSceneSource&)>;

/// Runs on the render worker right after a frame is on screen, with the
/// renderer's figures after it.
using PresentedFrameWatcher = std::function<void(const qim::vantrel_app::renderer_port::PreparedFrame&,
                                                 const qim::vantrel_app::renderer_port::FrameStatistics&)>;

/// `inner`, with `watcher` told of every frame it prepares and `presented`
/// (when set) of every frame its renderers present.
std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices> watch_prepared_frames(
    std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices> inner, PreparedFrameWatcher watcher,
    PresentedFrameWatcher presented = {});

}  // namespace qim_app_shared::host
