// Costs of the contacts page's frame step with 250 accepted and 20 saved
// contacts, CPU time per frame. Targets: a frame whose lists did not change
// under 0.2 ms, rebuilding nothing (the page idles between changes); the
// page step of the frame in which one contact's picture arrived, which
// rebuilds the contacts list and decodes that picture, under 8 ms (the
// controller's layout pass that follows is its own cost, not timed here).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pages/contacts_view/contacts_page_views.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace {

namespace pc = qim_app_shared::pages::contacts;
namespace vc = qim::vantrel_controller;

std::string picture_bytes(std::uint8_t shade) {
  std::vector<std::uint8_t> rgba(96 * 96 * 4, shade);
  auto png = qim::vantrel_image_processing::encode_png(rgba, 96, 96);
  return png ? std::string(png->begin(), png->end()) : std::string();
}

struct Page {
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1280, 800, 1});
  pc::ContactsPageContext context;
  pc::ContactsViews views;

  Page() {
    pc::ContactLists lists;
    for (int i = 0; i < 250; ++i) {
      pc::ContactNameRecord r;
      r.person = {"user-" + std::to_string(i), "Person " + std::to_string(i), "person" + std::to_string(i)};
      lists.accepted.push_back(std::move(r));
    }
    for (int i = 0; i < 20; ++i) {
      lists.address_book.push_back(pc::ContactEntry{.key = "saved-" + std::to_string(i),
                                                    .subject_kind = "external_email",
                                                    .email = "s" + std::to_string(i) + "@example.org",
                                                    .display_name = "Saved " + std::to_string(i),
                                                    .state = "contact",
                                                    .block = "none",
                                                    .mute = "none",
                                                    .mute_until = "0",
                                                    .notes = "notes",
                                                    .tags = "[]"});
    }
    lists.accepted_total = 250;
    lists.address_book_total = 20;
    context.handles.page->state.lists = std::move(lists);
    const auto root = vc::controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {},
                                                   std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>(
                                                       qim::vantrel_widgets::vantrel_flex::FlexLayout{0, 0, 0, 0, 0, qim::vantrel_widgets::vantrel_flex::MainAlignment::Start, qim::vantrel_widgets::vantrel_flex::CrossAlignment::Stretch, true}));
    views = pc::contacts_page_views_build(*controller, root, context);
    pc::contacts_page_sync(*controller, views, context);
    vc::controller_ensure_layout(*controller);
  }
};

void BM_ContactsPage_unchanged(benchmark::State& state) {
  Page page;
  int rebuilt = 0;
  for (auto _ : state) rebuilt += pc::contacts_page_sync(*page.controller, page.views, page.context).lists_rebuilt;
  state.counters["lists_rebuilt"] = rebuilt;
}
BENCHMARK(BM_ContactsPage_unchanged)->Name("BM_ContactsPage/unchanged")->Unit(benchmark::kMillisecond);

void BM_ContactsPage_picture_arrived(benchmark::State& state) {
  Page page;
  const std::string picture = picture_bytes(120);
  int rebuilt = 0;
  auto set_picture = [&](bool arrived) {
    std::lock_guard lock(page.context.handles.page->mutex);
    auto& contact = page.context.handles.page->state.lists->accepted[7];
    contact.picture_pending = !arrived;
    if (arrived) contact.picture = picture; else contact.picture.reset();
  };
  for (auto _ : state) {
    state.PauseTiming();
    set_picture(false);  // the contact waits for its picture again
    pc::contacts_page_sync(*page.controller, page.views, page.context);
    vc::controller_ensure_layout(*page.controller);
    set_picture(true);
    state.ResumeTiming();
    rebuilt += pc::contacts_page_sync(*page.controller, page.views, page.context).lists_rebuilt;
    state.PauseTiming();
    vc::controller_ensure_layout(*page.controller);  // the controller's own pass, outside the step
    state.ResumeTiming();
  }
  state.counters["lists_rebuilt"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ContactsPage_picture_arrived)->Name("BM_ContactsPage/picture_arrived")->Unit(benchmark::kMillisecond);

}  // namespace
