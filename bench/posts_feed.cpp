// A feed with 200 cached posts shown on the posts page: the per-frame list
// step when nothing changed. `rows_rebuilt` counts the rows mounted after
// the first build (it should stay 0).

#include <benchmark/benchmark.h>

#include "pages/posts/posts_feed_rows.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace {

namespace vc = qim::vantrel_controller;
namespace pp = qim_app_shared::pages::posts;

void BM_PostsFeed_unchanged(benchmark::State& state) {
  auto c = vc::controller_new({1280, 800, 1});
  const auto list =
      vc::controller_insert_widget(*c, std::nullopt, {}, {}, std::make_unique<qim::vantrel_widgets::vantrel_list_view::VantrelListView>());
  pp::PostsPageState page;
  {
    std::lock_guard lock(page.caches->mutex);
    auto& cache = page.caches->feeds[0];
    for (int i = 0; i < 200; ++i) {
      cache.posts.push_back(pp::Post{"p-" + std::to_string(i), "Post text " + std::to_string(i), "2026-12-01",
                                     "Author", "Line", "1", "2", "3", "4", "6"});
    }
    cache.total = 200;
    ++cache.revision;
  }
  pp::posts_set_feed_status(*page.status, pp::PostsFeed::All, "Loaded 200/200 posts.");
  pp::PostsListSync sync;
  pp::posts_page_sync(page, *c, list, pp::PostsFeed::All, sync);
  const auto built = sync.rows_rebuilt;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pp::posts_page_sync(page, *c, list, pp::PostsFeed::All, sync));
  }
  state.counters["rows_rebuilt"] = double(sync.rows_rebuilt - built);
}
BENCHMARK(BM_PostsFeed_unchanged)->Name("BM_PostsFeed/unchanged");

}  // namespace
