/*
 * Turns what a controller has counted since its last report into one long log line. The report
 * function decides when: it discards the record while metrics are off, waits at least a second,
 * skips idle spells, then logs and starts a fresh record. The line joins the record's accumulated
 * counters with figures measured on the spot by walking the controller's entries and scene, and
 * adds payload lifetime counts and process memory. The helpers shorten names, rank tables and
 * estimate bytes.
 */
#include "vantrel_controller/activity.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/log.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/display_list/payload_counters.h"

namespace qim::vantrel_controller {
namespace {

// Keeps what follows the last "::", so "a::b::Button" becomes "Button"; a name without one is
// returned whole.
std::string short_name(std::string_view name) {
  const auto p = name.rfind("::");
  return std::string(p == std::string_view::npos ? name : name.substr(p + 2));
}

std::string file_part(const std::string& path) {
  std::string s = path;
  if (auto p = s.rfind('\\'); p != std::string::npos) s = s.substr(p + 1);
  if (auto p = s.rfind('/'); p != std::string::npos) s = s.substr(p + 1);
  return s;
}

// Indexed by the numeric value of FullSceneReason, so the names must stay in the enum's order and
// the bound must grow with it; 5 and above read "unknown".
const char* reason_name(std::uint8_t r) {
  static const char* names[] = {"android_surface_restored", "caret_blink_fallback", "theme_changed",
                                "ui_debug_changed", "external_request"};
  return r < 5 ? names[r] : "unknown";
}

// Indexed in the same way by the numeric value of widget_class().
const char* class_name(std::uint8_t k) {
  static const char* names[] = {"standard_control", "composite_container", "custom_primitive_renderer",
                                "domain_renderer", "infrastructure_layer"};
  return k < 5 ? names[k] : "unknown";
}

double kb(std::uint64_t bytes) { return static_cast<double>(bytes) / 1024.0; }

// Sorts its own copy by descending weight and joins the first `limit` items with commas; an empty
// table gives an empty string. The sort is stable, so equal weights keep the order they came in,
// and lines from unchanged data read the same. Callers name T explicitly because it cannot be
// deduced from a lambda passed as a std::function.
template <typename T>
std::string join_top(std::vector<std::pair<std::string, T>> items, std::size_t limit,
                     const std::function<std::string(const std::string&, const T&)>& fmt_item,
                     const std::function<std::uint64_t(const T&)>& weight) {
  std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return weight(a.second) > weight(b.second); });
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
    if (i) out += ',';
    out += fmt_item(items[i].first, items[i].second);
  }
  return out;
}

std::string format_top_locations(const std::map<std::pair<std::string, std::uint32_t>, std::uint64_t>& table) {
  std::vector<std::pair<std::string, std::uint64_t>> items;
  for (const auto& [loc, n] : table) items.emplace_back(file_part(loc.first) + ":" + std::to_string(loc.second), n);
  return join_top<std::uint64_t>(
      items, 8, [](const std::string& k, const std::uint64_t& n) { return k + "=" + std::to_string(n); },
      [](const std::uint64_t& n) { return n; });
}

std::string format_top_names(const std::map<std::string, std::uint64_t>& table) {
  std::vector<std::pair<std::string, std::uint64_t>> items;
  for (const auto& [name, n] : table) items.emplace_back(short_name(name), n);
  return join_top<std::uint64_t>(
      items, 8, [](const std::string& k, const std::uint64_t& n) { return k + "=" + std::to_string(n); },
      [](const std::uint64_t& n) { return n; });
}

// A fingerprint for noticing that a scene changed between two lines: each value is folded in as h
// * 37 + v, wrapping at 64 bits. Floats go in by their bits, so even the smallest change counts.
// Fragments enter only through the ranges the nodes refer to, not through their contents.
std::uint64_t signature(const RetainedScene& s) {
  // Adding 37 keeps root 0, which starts at 37, apart from no root, which starts at 0.
  std::uint64_t h = s.root ? *s.root * 37 + 37 : 0;
  auto fold = [&h](std::uint64_t v) { h = h * 37 + v; };
  fold(std::bit_cast<std::uint32_t>(s.offset[0]));
  fold(std::bit_cast<std::uint32_t>(s.offset[1]));
  for (const auto& n : s.nodes) {
    // All ones stands for no parent, because 0 is a possible parent value.
    fold(n.parent ? *n.parent : ~0ull);
    fold(n.index);
    fold(n.children.size());
    for (float f : {n.rect.x, n.rect.y, n.rect.width, n.rect.height}) fold(std::bit_cast<std::uint32_t>(f));
    fold(n.fragment_start);
    fold(n.fragment_count);
    fold(static_cast<std::uint32_t>(n.clip.kind));
    for (float f : {n.clip.centre[0], n.clip.centre[1], n.clip.size[0], n.clip.size[1]}) {
      fold(std::bit_cast<std::uint32_t>(f));
    }
    fold(static_cast<std::uint32_t>(n.z));
    fold(n.layer_flag);
  }
  return h;
}

// Sums item counts and estimates bytes from fixed costs per item. A mesh of 4 vertices and 6
// indices adds 4 * 56 + 6 * 2 = 236 to the payload; a run of 5 bytes of text with 5 glyphs adds 5
// + 240 + 104 = 349 to both text_bytes and payload.
struct Census {
  std::uint64_t vertices = 0, indices = 0, images = 0, rects = 0, texts = 0, text_bytes = 0, payload = 0;
  void add(const DrawFragment& f) {
    vertices += f.vertex_count();
    indices += f.index_count();
    images += f.image_count();
    rects += f.rect_count();
    texts += f.text_count();
    std::uint64_t tb = 0;
    if (f.text_runs) {
      for (const auto& t : *f.text_runs) tb += t.text.size() + 48 * t.glyphs.size() + 104;
    }
    text_bytes += tb;
    payload += f.vertex_count() * 56 + f.index_count() * 2 + f.image_count() * 216 + f.rect_count() * 144 + tb;
  }
};

// Reads /proc/self/status word by word and picks the number after the two keys. The kernel gives
// them in kB, so dividing by 1024 yields MB. Where the file cannot be opened the loop never runs
// and both figures stay 0. The pair is resident size first, then virtual size.
std::pair<double, double> process_memory_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double rss = 0.0, size = 0.0;
  while (status >> key) {
    double value = 0.0;
    if (key == "VmRSS:" && status >> value) rss = value / 1024.0;
    if (key == "VmSize:" && status >> value) size = value / 1024.0;
  }
  return {rss, size};
}

}  // namespace

// Byte totals need no check, since AllocPair::add raises the count along with them. A counter
// added to the record must be listed here too, or work seen by it alone would not trigger a
// report.
bool ControllerActivity::idle() const {
  const std::uint64_t counters[] = {scene_rebuilds, scene_patches, layout_rebuilds, full_layout, full_scene,
                                    widget_scene, animation_scene, caret_blink_scene, node_scene, layout,
                                    render_metrics_layout, render_metrics_scene, subtree_scene, ancestor_subtree_scene,
                                    scroll_scene, scroll_layout, cached_translate, reposition};
  for (auto v : counters) {
    if (v) return false;
  }
  for (const AllocPair* p : {&scene_input, &flatten, &subtree, &cached_translate_bytes, &traversal, &cache_replace}) {
    if (p->count) return false;
  }
  return full_scene_reasons.empty();
}

// Reads the record without resetting it, so a call between two reports does not disturb them.
std::string controller_activity_line(const VantrelController& c) {
  const ControllerActivity& a = c.activity;
  std::string line = fmt::format(
      "controller activity: scene_rebuilds={} scene_patches={} layout_rebuilds={} invalidations(full_layout={} "
      "full_scene={} widget_scene={} animation_scene={} caret_blink_scene={} node_scene={} layout={} "
      "render_metrics_layout={} render_metrics_scene={} subtree_scene={} ancestor_subtree_scene={} scroll_scene={} "
      "scroll_layout={} cached_translate={} reposition={})",
      a.scene_rebuilds, a.scene_patches, a.layout_rebuilds, a.full_layout, a.full_scene, a.widget_scene,
      a.animation_scene, a.caret_blink_scene, a.node_scene, a.layout, a.render_metrics_layout, a.render_metrics_scene,
      a.subtree_scene, a.ancestor_subtree_scene, a.scroll_scene, a.scroll_layout, a.cached_translate, a.reposition);

  std::uint64_t edges = 0, parented = 0, orphans = 0, visible = 0, layout_visible = 0, d_layout = 0, d_sub = 0,
                d_scene = 0, d_subscene = 0;
  // An entry without a parent is an orphan unless it is a root; the set keeps that test cheap for
  // every entry.
  const std::set<WidgetId> root_set(c.roots.begin(), c.roots.end());
  for (const auto& e : c.entries) {
    edges += e.children.size();
    if (e.parent) ++parented;
    else if (!root_set.count(e.id)) ++orphans;
    visible += e.visible;
    layout_visible += e.layout_visible;
    d_layout += e.needs_layout;
    d_sub += e.subtree_needs_layout;
    d_scene += e.widget_scene_dirty;
    d_subscene += e.subtree_scene_dirty;
  }
  line += fmt::format(
      " ownership(nodes={}/{} node_indices={}/{} roots={}/{} next_widget_id={} child_edges={} parented={} "
      "orphans={} visible={} layout_visible={} dirty(layout={} subtree_layout={} scene={} subtree_scene={}))",
      c.entries.size(), c.entries.capacity(), c.index.size(), c.index.bucket_count(), c.roots.size(),
      c.roots.capacity(), c.next_id, edges, parented, orphans, visible, layout_visible, d_layout, d_sub, d_scene,
      d_subscene);

  // The sums come in pairs, size and then capacity, first for the widgets' own scenes and then for
  // their subtree scenes. Signatures are added up, so the order of the entries does not affect the
  // total.
  std::uint64_t wb = 0, wbc = 0, wn = 0, wnc = 0, ws = 0, sb = 0, sbc = 0, sn = 0, snc = 0, ss = 0;
  // Takes fragments from both kinds of scene, so a payload reachable from several places is
  // counted each time.
  Census retained;
  for (const auto& e : c.entries) {
    wb += e.widget_scene.fragments.size();
    wbc += e.widget_scene.fragments.capacity();
    wn += e.widget_scene.nodes.size();
    wnc += e.widget_scene.nodes.capacity();
    ws += signature(e.widget_scene);
    sb += e.subtree_scene.fragments.size();
    sbc += e.subtree_scene.fragments.capacity();
    sn += e.subtree_scene.nodes.size();
    snc += e.subtree_scene.nodes.capacity();
    ss += signature(e.subtree_scene);
    for (const auto& f : e.widget_scene.fragments) retained.add(f);
    for (const auto& f : e.subtree_scene.fragments) retained.add(f);
  }
  line += fmt::format(
      " retained_visual_scene(widget_batches={}/{} widget_nodes={}/{} widget_signature={} subtree_batches={}/{} "
      "subtree_nodes={}/{} subtree_signature={} vertices={} indices={} images={} rounded_rects={} text={} "
      "text_kb={:.1f} payload_kb={:.1f})",
      wb, wbc, wn, wnc, ws, sb, sbc, sn, snc, ss, retained.vertices, retained.indices, retained.images, retained.rects,
      retained.texts, kb(retained.text_bytes), kb(retained.payload));

  std::set<std::uint64_t> groups;
  std::uint64_t range_items = 0;
  for (const auto& r : c.scene.ranges) {
    groups.insert(r.group);
    // Starting from a 64-bit value makes the whole sum 64-bit.
    range_items += std::uint64_t{r.vertices.count} + r.indices.count + r.images.count + r.rounded_rects.count +
                   r.text_runs.count;
  }
  Census batches;
  // Each batch is presented as a DrawFragment so that Census can apply the same byte costs to it.
  for (const auto& b : c.scene.batches) {
    DrawFragment view;
    view.mesh = b.mesh;
    view.images = b.images;
    view.rounded_rects = b.rounded_rects;
    view.text_runs = b.text_runs;
    batches.add(view);
  }
  const auto& t = c.scene.totals;
  // For each kind the larger of the scene's stored total and the count over its batches is
  // printed: 400 against 380 shows 400. The byte figures come from the batches alone.
  line += fmt::format(
      " retained_primitive_scene(layers={}/{} groups={} range_items={} batches={}/{} vertices={} indices={} "
      "images={} rounded_rects={} text={} text_kb={:.1f} payload_kb={:.1f})",
      c.scene.ranges.size(), c.scene.ranges.capacity(), groups.size(), range_items, c.scene.batches.size(),
      c.scene.batches.capacity(), std::max<std::uint64_t>(t.vertices, batches.vertices),
      std::max<std::uint64_t>(t.indices, batches.indices), std::max<std::uint64_t>(t.images, batches.images),
      std::max<std::uint64_t>(t.rounded_rects, batches.rects), std::max<std::uint64_t>(t.text_runs, batches.texts),
      kb(batches.text_bytes), kb(batches.payload));

  // These counts are not part of the activity record, so resetting the record leaves them as they
  // are.
  const auto texts = vantrel_widgets::snapshot(vantrel_widgets::scene_payload_counters().text_runs);
  const auto images = vantrel_widgets::snapshot(vantrel_widgets::scene_payload_counters().images);
  const auto life = scene_lifetime_counts();
  line += fmt::format(
      " scene_lifetime(text_live={}/{:.1f}kb created={} cloned={} dropped={} image_live={}/{:.1f}kb created={} "
      "cloned={} dropped={} batch_handles_cloned={} dropped={} final_payload_releases={}/{:.1f}kb)",
      texts.live, kb(texts.live_bytes), texts.created, texts.cloned, texts.dropped, images.live, kb(images.live_bytes),
      images.created, images.cloned, images.dropped, life.fragments_cloned, life.fragments_dropped,
      life.final_releases, kb(life.final_release_bytes));

  line += fmt::format(
      " controller_allocs(scene_input={}/{:.1f}kb flatten={}/{:.1f}kb subtree={}/{:.1f}kb cached_translate={}/{:.1f}kb "
      "traversal={}/{:.1f}kb cache_replace={}/{:.1f}kb)",
      a.scene_input.count, kb(a.scene_input.bytes), a.flatten.count, kb(a.flatten.bytes), a.subtree.count,
      kb(a.subtree.bytes), a.cached_translate_bytes.count, kb(a.cached_translate_bytes.bytes), a.traversal.count,
      kb(a.traversal.bytes), a.cache_replace.count, kb(a.cache_replace.bytes));

  std::vector<std::pair<std::string, AllocPair>> classes, widgets;
  for (const auto& [k, p] : a.scene_input_classes) classes.emplace_back(class_name(k), p);
  for (const auto& [k, p] : a.scene_input_widgets) widgets.emplace_back(short_name(k), p);
  auto pair_item = [](const std::string& k, const AllocPair& p) {
    return fmt::format("{}={}/{:.1f}kb", k, p.count, kb(p.bytes));
  };
  // Ranks by bytes, not by count: one allocation of 4096 bytes comes before a hundred that total
  // 2048.
  auto pair_weight = [](const AllocPair& p) { return p.bytes; };
  std::map<std::uint8_t, std::uint64_t> class_counts;
  std::map<std::string, std::uint64_t> type_counts;
  for (const auto& e : c.entries) {
    ++class_counts[static_cast<std::uint8_t>(e.widget->widget_class())];
    // Keyed by the short name, so types that differ only in their namespace are counted together.
    ++type_counts[short_name(e.widget->type_name())];
  }
  std::string widget_classes;
  for (const auto& [k, n] : class_counts) {
    if (!widget_classes.empty()) widget_classes += ',';
    widget_classes += fmt::format("{}={}", class_name(k), n);
  }
  std::vector<std::pair<std::string, std::uint64_t>> counts(type_counts.begin(), type_counts.end());
  std::vector<std::pair<std::string, std::uint64_t>> reasons;
  for (const auto& [r, n] : a.full_scene_reasons) reasons.emplace_back(reason_name(r), n);
  auto count_item = [](const std::string& k, const std::uint64_t& n) { return k + "=" + std::to_string(n); };
  auto count_weight = [](const std::uint64_t& n) { return n; };
  const auto mem = process_memory_mb();
  // Classes and reasons are listed in full because their own size is the limit; widget tables stop
  // at 8 items and type counts at 12.
  line += fmt::format(
      " scene_input_classes=[{}] scene_input_widgets=[{}] widget_classes=[{}] widget_counts=[{}] "
      "full_scene_reasons=[{}] dirty_callers=[{}] dirty_widgets=[{}] layout_callers=[{}] layout_widgets=[{}] "
      "desktop_heap_kb(live=0.0 peak=0.0 allocated=0.0 deallocated=0.0 allocs=0 deallocs=0 reallocs=0) "
      "desktop_heap_scopes=[] process_memory_mb(ws={:.1f} pagefile={:.1f}) scene_version={}",
      join_top<AllocPair>(classes, classes.size(), pair_item, pair_weight),
      join_top<AllocPair>(widgets, 8, pair_item, pair_weight), widget_classes,
      join_top<std::uint64_t>(counts, 12, count_item, count_weight),
      join_top<std::uint64_t>(reasons, reasons.size(), count_item, count_weight), format_top_locations(a.dirty_callers),
      format_top_names(a.dirty_widgets), format_top_locations(a.layout_callers), format_top_names(a.layout_widgets),
      mem.first, mem.second, c.scene_generation);
  return line;
}

void controller_report_activity(VantrelController& c) {
  const auto now = c.clock();
  // Clearing on each call while metrics are off keeps earlier counts out of the first line, which
  // then comes at least a second after the last such call.
  if (!c.metrics) {
    c.activity = ControllerActivity{};
    c.activity.started = now;
    return;
  }
  // A clock reading earlier than the start also waits; the counts are kept meanwhile.
  if (now < c.activity.started || now - c.activity.started < std::chrono::seconds(1)) return;
  // The start time is left alone here, so after a quiet spell new work is reported by the next
  // call and not a second later.
  if (c.activity.idle()) return;
  // The level is checked first because building the line walks every entry.
  if (log::enabled(log::Level::Info)) log::info(kLogTarget, controller_activity_line(c));
  // The record is reset even when the line was not logged, so counts never span more than one
  // reporting period. A new record has a default start time, hence the assignment after it.
  c.activity = ControllerActivity{};
  c.activity.started = now;
}

}  // namespace qim::vantrel_controller
