/*
 * Delivers a command's answer by moving the reply's sink and the answer into a heap PendingAnswer
 * and queuing an idle source on the default main context. on_deliver hands the answer over once
 * and removes the source, after which on_destroy frees the pending answer, sink included. Because
 * sink_ is moved out, answered() becomes true and any later resolve or reject returns false.
 */
#include "command.hpp"

#include <glib.h>

namespace quillon {
namespace {

struct PendingAnswer {
  std::unique_ptr<CommandReply::Sink> sink;
  CommandAnswer answer;
};

gboolean on_deliver(gpointer data) {
  auto* pending = static_cast<PendingAnswer*>(data);
  pending->sink->deliver(std::move(pending->answer));
  return G_SOURCE_REMOVE;
}

void on_destroy(gpointer data) { delete static_cast<PendingAnswer*>(data); }

}  // namespace

bool CommandReply::resolve(nlohmann::json value) { return answer({true, std::move(value)}); }

bool CommandReply::reject(std::string reason) { return answer({false, std::move(reason)}); }

bool CommandReply::answer(CommandAnswer answer) {
  if (!sink_) return false;
  // Always queued, never run in place: the page bridge expects to be on the main thread.
  auto* pending = new PendingAnswer{std::move(sink_), std::move(answer)};
  GSource* source = g_idle_source_new();
  // An idle source would otherwise run at idle priority, only when nothing else is pending;
  // default priority queues answers alongside ordinary events.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, on_deliver, pending, on_destroy);
  g_source_attach(source, g_main_context_default());
  // Once attached, the context holds its own reference, so dropping this one leaves the source to
  // be freed when on_deliver removes it.
  g_source_unref(source);
  return true;
}

}  // namespace quillon
