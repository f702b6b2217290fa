#include "lifecycle/automation.hpp"

#include <string>

#include "common/shell_protocol.hpp"

namespace quillon::shell {

namespace {
struct AutomationState {
  std::string name;
  config::SemVer version;
  std::function<WebKitWebView*()> view_for_session;
};

// A driver may ask for its view before the window is up; until then the answer would be
// "no view" and its session would fail. Run the loop (which opens the window) until the view
// exists, or give up after a bound that only a broken start reaches.
constexpr gint64 kViewWaitUs = 60 * G_USEC_PER_SEC;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* state = static_cast<AutomationState*>(data);
  const gint64 deadline = g_get_monotonic_time() + kViewWaitUs;
  WebKitWebView* view = state->view_for_session();
  if (view) return view;
  // Wakes the nested iteration now and then, so the deadline is seen on an idle loop too.
  guint tick = g_timeout_add(100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!(view = state->view_for_session()) && g_get_monotonic_time() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* state = static_cast<AutomationState*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, state->name.c_str());
  webkit_application_info_set_version(info, state->version.major, state->version.minor,
                                      state->version.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), state);
}
}  // namespace

bool automation_switch_on() {
  const std::string name(protocol::kAutomationSwitch);
  return g_strcmp0(g_getenv(name.c_str()), "true") == 0;
}

void enable_automation(WebKitWebContext* context, const config::PackageInfo& package,
                       std::function<WebKitWebView*()> view_for_session) {
  auto* state = new AutomationState{package.name, package.version,
                                    std::move(view_for_session)};
  g_object_set_data_full(G_OBJECT(context), "quillon-automation", state,
                         [](gpointer p) { delete static_cast<AutomationState*>(p); });
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), state);
}

}  // namespace quillon::shell
