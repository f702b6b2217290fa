#include "bridge/call_reader.hpp"

#include <glib.h>

#include "common/shell_protocol.hpp"

namespace quillon::shell {

namespace {
struct Reading {
  std::string body;
  CallRead done;
  ReadCall read;
};

void on_read(gpointer data, gpointer) {
  auto* reading = static_cast<Reading*>(data);
  reading->read.too_deep = !nesting_within(reading->body, protocol::kDeepestCallNesting);
  if (!reading->read.too_deep) reading->read.call = parse_ipc_envelope(reading->body);
  reading->body = {};
  // Always queued on the main context, never run here: the bridge lives on the main thread.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* reading = static_cast<Reading*>(data);
        reading->done(std::move(reading->read));
        return G_SOURCE_REMOVE;
      },
      reading, [](gpointer data) { delete static_cast<Reading*>(data); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

// One thread keeps the calls in their order; made at the first call, kept for the process.
GThreadPool* reader() {
  static GThreadPool* pool = g_thread_pool_new(on_read, nullptr, 1, FALSE, nullptr);
  return pool;
}
}  // namespace

void read_call(std::string body, CallRead done) {
  g_thread_pool_push(reader(), new Reading{std::move(body), std::move(done), {}}, nullptr);
}

}  // namespace quillon::shell
