#include "host/shown_text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <mutex>
#include <set>

#include "base/atomic_file.h"
#include "host/watched_renderer.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/visual_scene.h"

namespace qim_app_shared::host {

namespace rp = qim::vantrel_app::renderer_port;
namespace vc = qim::vantrel_controller;

std::vector<std::string> shown_texts(const vc::VisualScene& scene) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& batch : scene.batches) {
    if (!batch.text_runs) continue;
    for (const auto& run : *batch.text_runs) {
      // A run that leaves words out (a cut title, a mark drawn for words)
      // is written as drawn and then whole, so both can be asked about.
      for (const std::string* text : {&run.text, &run.accessible_text}) {
        // Copied a stretch at a time between line breaks: a long title is
        // written at every key typed into it.
        std::string line;
        line.reserve(text->size());
        for (std::size_t from = 0; from < text->size();) {
          const std::size_t brk = std::min(text->find('\n', from), text->size());
          line.append(*text, from, brk - from);
          if (brk < text->size()) line += "\\n";
          from = brk + 1;
        }
        if (!line.empty() && seen.insert(line).second) out.push_back(std::move(line));
      }
    }
  }
  return out;
}

namespace {

// The texts are taken from the scene as a frame is prepared on the UI thread
// and written once that frame is presented on the render worker, so the
// file never names words the window does not show yet; hence the lock.
class ShownTextFile {
 public:
  explicit ShownTextFile(std::filesystem::path path) : m_path(std::move(path)) {}

  void frame_prepared(rp::FrameSceneSource& source) {
    vc::VantrelController* c = source.controller();
    // Only a scene the renderer just built is read: building one here would
    // take work from the renderer, and a frame that merely moved parts of
    // the last scene shows its texts still.
    if (!c || c->scene_dirty) return;
    const vc::VisualScene& scene = vc::controller_build_scene(*c);
    if (!same_runs(scene)) {
      // The runs are immutable lists, held here so that none of their
      // addresses is taken by another: the same lists hold the same texts.
      m_runs.clear();
      for (const auto& batch : scene.batches)
        if (batch.text_runs && !batch.text_runs->empty()) m_runs.push_back(batch.text_runs);
      m_text.clear();
      for (const auto& line : shown_texts(scene)) m_text += line + '\n';
    }
    std::string text = m_text;
    std::lock_guard lock(m_mutex);
    // Frames not presented (a hidden window) leave their texts behind: only
    // the newest few can still be waiting for their frames.
    if (m_pending.size() >= kMostPending) m_pending.pop_front();
    m_pending.push_back(Pending{source.controller_instance(), source.scene_generation(), std::move(text)});
  }

  void frame_presented(const rp::PreparedFrame& frame) {
    std::lock_guard lock(m_mutex);
    // The frame shows the newest texts prepared for its scene or an earlier
    // one of its controller; those prepared before them are never shown,
    // and those after wait for their own frames.
    auto shown = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
      if (it->controller_instance == frame.controller_instance && it->scene_generation <= frame.scene_generation) {
        shown = it;
      }
    }
    if (shown == m_pending.end()) return;
    std::string text = std::move(shown->text);
    m_pending.erase(m_pending.begin(), std::next(shown));
    if (text == m_written) return;
    // Written beside and renamed over: a reader sees one frame's texts whole.
    if (qim::base::write_file_replacing(m_path, text, 0644, qim::base::Flush::No)) m_written = std::move(text);
  }

 private:
  /// Whether the scene's batches hold the text runs of the last scene read, in their order.
  bool same_runs(const vc::VisualScene& scene) const {
    std::size_t n = 0;
    for (const auto& batch : scene.batches) {
      if (!batch.text_runs || batch.text_runs->empty()) continue;
      if (n >= m_runs.size() || m_runs[n] != batch.text_runs) return false;
      ++n;
    }
    return n == m_runs.size();
  }

  struct Pending {
    std::uint64_t controller_instance = 0;
    std::uint64_t scene_generation = 0;
    std::string text;
  };
  static constexpr std::size_t kMostPending = 8;
  std::filesystem::path m_path;
  std::mutex m_mutex;
  std::deque<Pending> m_pending;  // in the order prepared
  std::string m_written;
  // The UI thread's alone: the last scene's runs and the texts they make.
  std::vector<std::shared_ptr<const std::vector<qim::vantrel_widgets::TextPrimitive>>> m_runs;
  std::string m_text;
};

}  // namespace

void write_shown_texts_when_asked(std::shared_ptr<rp::RendererServices>& renderer) {
  const char* path = std::getenv("TAVIKCAL_SHOWN_TEXT_FILE");
  if (!path || !*path || !renderer) return;
  auto file = std::make_shared<ShownTextFile>(path);
  renderer = watch_prepared_frames(
      std::move(renderer), [file](rp::FrameSceneSource& source) { file->frame_prepared(source); },
      [file](const rp::PreparedFrame& frame, const rp::FrameStatistics&) { file->frame_presented(frame); });
}

}  // namespace qim_app_shared::host
