/*
 * Carries page calls to native code. install registers the IPC scheme and injects the bridge and
 * module scripts into app pages; each POST is checked for size and view here, parsed off the main
 * thread by read_call, then judged and routed on the main context to a module or the own-command
 * handler. Calls with no envelope or a wrong key are held unanswered in `dropped_`, and refusals
 * are logged under a rate limit.
 */
#include "bridge/page_bridge.hpp"

#include <cstdio>

#include "bridge/call_gate.hpp"
#include "bridge/call_reader.hpp"
#include "bridge/ipc_envelope.hpp"
#include "bridge/page_scripts.hpp"
#include "common/shell_protocol.hpp"
#include "config/permissions/refusal_texts.hpp"

namespace quillon::shell {

namespace {
// Retains the request so it can still be answered after the callback returns; the answer is always
// a 200 JSON body, allowed only to the caller's origin.
CommandReply reply_to(WebKitURISchemeRequest* request, std::string origin) {
  return CommandReply([request = retain(request), origin = std::move(origin)](CommandAnswer&& answer) {
    finish_scheme_request(request.get(), 200, "application/json", encode_ipc_reply(answer), origin);
  });
}
}  // namespace

PageBridge::PageBridge(std::string invoke_key, const ModuleList& builtins,
                       const ModuleList& modules, OwnCommandHandler& own_commands,
                       const config::PermissionChecker& checker)
    : invoke_key_(std::move(invoke_key)),
      builtins_(builtins),
      modules_(modules),
      own_commands_(own_commands),
      checker_(checker),
      dropped_(protocol::kHeldRefusalLimit, protocol::kHeldRefusalBytes),
      alive_(std::make_shared<PageBridge*>(this)) {}

// Clears the shared slot so pending reads find no bridge instead of a freed one.
PageBridge::~PageBridge() { *alive_ = nullptr; }

void PageBridge::install(WebKitWebContext* context, WebKitUserContentManager* scripts) {
  const std::string scheme(protocol::kIpcScheme);
  // `this` is the callback data, so the bridge must outlive the web context's use of the scheme.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_ipc_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  // Only the app's own documents get the bridge and its helpers; a foreign page that reaches
  // the view never sees the key.
  const std::string app_pages = std::string(protocol::kAppOrigin) + "/*";
  // Null-terminated, as WebKit expects for its allow list.
  const gchar* allowed[] = {app_pages.c_str(), nullptr};
  auto add = [scripts, &allowed](const std::string& source) {
    WebKitUserScript* script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(scripts, script);
    webkit_user_script_unref(script);
  };
  // Only the added modules' scripts are injected after the bridge; `builtins_` is not walked here.
  add(bridge_script(invoke_key_));
  for (const auto& module : modules_.all())
    if (module->init_script()) add(*module->init_script());
}

void PageBridge::add_view(WebKitWebView* view, std::string window_label, std::string webview_label) {
  // Registering a view again replaces its labels.
  views_[view] = Labels{std::move(window_label), std::move(webview_label)};
}

void PageBridge::on_ipc_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<PageBridge*>(self)->handle(request);
}

void PageBridge::report(RefusalKind kind) {
  // The reporter rate-limits, so a flood of refusals writes few lines.
  if (!reporter_.should_report(kind, RefusalReporter::Clock::now())) return;
  const std::string_view line = refusal_line(kind);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void PageBridge::drop(GObjectPtr<WebKitURISchemeRequest> request, RefusalKind kind,
                      std::size_t bytes) {
  report(kind);
  // Holding may push older requests out past the count or byte limit; those are finished with a
  // permission error.
  for (auto& released : dropped_.hold(std::move(request), bytes)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
    webkit_uri_scheme_request_finish_error(released.get(), error);
    g_error_free(error);
  }
}

void PageBridge::handle(WebKitURISchemeRequest* request) {
  auto view = views_.find(webkit_uri_scheme_request_get_web_view(request));
  // A non-POST request, or one from a view never added, is answered with an error at once and
  // never held.
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0 ||
      view == views_.end()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "not a call");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::string origin = request_origin(request);
  std::optional<std::string> body = read_request_body(request, protocol::kLargestCallBytes);
  // Answered at once and never held: the caller learns the limit, and nothing of it is kept.
  if (!body) {
    report(RefusalKind::too_large);
    reply_to(request, origin).reject(too_large_reply());
    return;
  }
  const std::size_t bytes = body->size();
  Caller caller{retain(request), std::move(origin), view->second};
  // The bridge may be destroyed before parsing finishes, so the callback checks `alive` first.
  read_call(std::move(*body), [alive = alive_, caller = std::make_shared<Caller>(std::move(caller)),
                               bytes](ReadCall read) {
    if (*alive) (*alive)->route(std::move(*caller), std::move(read), bytes);
  });
}

void PageBridge::route(Caller caller, ReadCall read, std::size_t bytes) {
  // Answered like a call past the size limit: the caller learns the limit, nothing is held.
  if (read.too_deep) {
    report(RefusalKind::too_deep);
    reply_to(caller.request.get(), caller.origin).reject(too_deep_reply());
    return;
  }
  std::optional<IpcEnvelope>& call = read.call;
  // A body that is not an envelope is held unanswered, the same as a wrong key.
  if (!call) return drop(std::move(caller.request), RefusalKind::no_call, bytes);
  CallFacts facts{call->command, call->key,
                  config::Caller{caller.labels.window, caller.labels.webview, caller.origin}};
  std::optional<config::Verdict> verdict = judge_call(facts, invoke_key_, checker_);
  if (!verdict) return drop(std::move(caller.request), RefusalKind::wrong_key, bytes);

  CommandReply reply = reply_to(caller.request.get(), caller.origin);
  switch (verdict->route) {
    case config::Verdict::Route::refused:
      reply.reject(verdict->error);
      return;
    case config::Verdict::Route::module:
      return to_module(*verdict, std::move(call->args), std::move(reply));
    // A declined own command is answered as not found.
    case config::Verdict::Route::own_command: {
      CommandRequest own{call->command, std::move(call->args), std::move(reply)};
      if (!own_commands_(std::move(own))) own.reply.reject(config::not_found_text(own.name));
      return;
    }
  }
}

void PageBridge::to_module(const config::Verdict& verdict, CommandArgs args, CommandReply reply) {
  // Built-ins are searched first, so an added module with the same name never takes their calls.
  Module* module = builtins_.find(verdict.module);
  if (!module) module = modules_.find(verdict.module);
  ModuleCall call{verdict.command, std::move(args), std::move(reply), verdict, &checker_};
  // No module, or a module that declines, gets the "not found" text for the command.
  if (!module || !module->handle(call)) call.reply.reject(config::not_found_text(call.command));
}

}  // namespace quillon::shell
