#include "host/shown_text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
      std::string line;
      for (char ch : run.text) {
        if (ch == '\n') line += "\\n";
        else line += ch;
      }
      if (!line.empty() && seen.insert(line).second) out.push_back(std::move(line));
    }
  }
  return out;
}

namespace {

class ShownTextFile {
 public:
  explicit ShownTextFile(std::filesystem::path path) : m_path(std::move(path)) {}

  void frame_prepared(rp::FrameSceneSource& source) {
    vc::VantrelController* c = source.controller();
    // Only a scene the renderer just built is read: building one here would
    // take work from the renderer, and a frame that merely moved parts of
    // the last scene shows its texts still.
    if (!c || c->scene_dirty) return;
    std::string text;
    for (const auto& line : shown_texts(vc::controller_build_scene(*c))) text += line + '\n';
    if (text == m_written) return;
    // Written beside and renamed over: a reader sees one frame's texts whole.
    if (qim::base::write_file_replacing(m_path, text, 0644, qim::base::Flush::No)) m_written = std::move(text);
  }

 private:
  std::filesystem::path m_path;
  std::string m_written;
};

}  // namespace

void write_shown_texts_when_asked(std::shared_ptr<rp::RendererServices>& renderer) {
  const char* path = std::getenv("TAVIKCAL_SHOWN_TEXT_FILE");
  if (!path || !*path || !renderer) return;
  auto file = std::make_shared<ShownTextFile>(path);
  renderer = watch_prepared_frames(std::move(renderer),
                                   [file](rp::FrameSceneSource& source) { file->frame_prepared(source); });
}

}  // namespace qim_app_shared::host
