#include "host/shown_text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/atomic_file.h"
#include "host/watched_renderer.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/visual_scene.h"

namespace qim_app_shared::host {

namespace rp = qim::vantrel_app::renderer_port;
namespace vc = qim::vantrel_controller;

namespace {

using Runs = std::vector<qim::vantrel_widgets::TextPrimitive>;

/// The lines one batch's runs give, in their order, repeats left in.
std::vector<std::string> lines_of(const Runs& runs) {
  std::vector<std::string> out;
  for (const auto& run : runs) {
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
      if (!line.empty()) out.push_back(std::move(line));
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> shown_texts(const vc::VisualScene& scene) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& batch : scene.batches) {
    if (!batch.text_runs) continue;
    for (auto& line : lines_of(*batch.text_runs))
      if (seen.insert(line).second) out.push_back(std::move(line));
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
    if (!same_runs(scene)) m_text = std::make_shared<const std::string>(texts_of(scene));
    std::lock_guard lock(m_mutex);
    // Frames not presented (a hidden window) leave their texts behind: only
    // the newest few can still be waiting for their frames.
    if (m_pending.size() >= kMostPending) m_pending.pop_front();
    m_pending.push_back(Pending{source.controller_instance(), source.scene_generation(), m_text});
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
    std::shared_ptr<const std::string> text = std::move(shown->text);
    m_pending.erase(m_pending.begin(), std::next(shown));
    if (!text || text == m_written || (m_written && *text == *m_written)) return;
    // Written beside and renamed over: a reader sees one frame's texts whole.
    if (qim::base::write_file_replacing(m_path, *text, 0644, qim::base::Flush::No)) m_written = std::move(text);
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

  /// The file's text for the scene: each text once, in drawing order. The
  /// lines of the run lists the last scene held too are taken as they were
  /// made then, so a key makes the lines of its field's runs alone again.
  std::string texts_of(const vc::VisualScene& scene) {
    std::unordered_map<const Runs*, RunLines> lines;
    std::vector<std::shared_ptr<const Runs>> runs;
    for (const auto& batch : scene.batches) {
      if (!batch.text_runs || batch.text_runs->empty()) continue;
      runs.push_back(batch.text_runs);
      if (lines.contains(batch.text_runs.get())) continue;
      auto kept = m_lines.find(batch.text_runs.get());
      if (kept != m_lines.end()) {
        lines.emplace(batch.text_runs.get(), std::move(kept->second));
      } else {
        lines.emplace(batch.text_runs.get(), RunLines{batch.text_runs, lines_of(*batch.text_runs)});
      }
    }
    std::string text;
    std::unordered_set<std::string_view> seen;
    for (const auto& list : runs) {
      for (const std::string& line : lines.at(list.get()).lines) {
        if (!seen.insert(line).second) continue;
        text += line;
        text += '\n';
      }
    }
    // The runs are immutable lists, held here so that none of their
    // addresses is taken by another: the same lists hold the same texts.
    m_runs = std::move(runs);
    m_lines = std::move(lines);
    return text;
  }

  struct RunLines {
    std::shared_ptr<const Runs> runs;  // keeps the address its lines are found by
    std::vector<std::string> lines;
  };
  struct Pending {
    std::uint64_t controller_instance = 0;
    std::uint64_t scene_generation = 0;
    std::shared_ptr<const std::string> text;
  };
  static constexpr std::size_t kMostPending = 8;
  std::filesystem::path m_path;
  std::mutex m_mutex;
  std::deque<Pending> m_pending;  // in the order prepared
  std::shared_ptr<const std::string> m_written = std::make_shared<const std::string>();
  // The UI thread's alone: the last scene's runs, the lines each list of
  // them makes, and the text they make together.
  std::vector<std::shared_ptr<const Runs>> m_runs;
  std::unordered_map<const Runs*, RunLines> m_lines;
  std::shared_ptr<const std::string> m_text = std::make_shared<const std::string>();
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
