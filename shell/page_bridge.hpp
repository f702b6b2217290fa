#pragma once
#include <map>
#include <string>

#include "config/permissions/permission_checker.hpp"
#include "gobject_ptr.hpp"
#include "module_list.hpp"
#include "own_command_handler.hpp"
#include "refused_calls.hpp"
#include "webkit_compat.hpp"

namespace quillon::shell {

// Carries page-to-native calls: injects the bridge and module scripts, receives each call as a
// POST to the IPC scheme, checks it and hands it on.
class PageBridge {
 public:
  // `builtins` are the shell's own modules; they answer before the added ones.
  PageBridge(std::string invoke_key, const ModuleList& builtins, const ModuleList& modules,
             OwnCommandHandler& own_commands, const config::PermissionChecker& checker);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  void install(WebKitWebContext* context, WebKitUserContentManager* scripts);
  void add_view(WebKitWebView* view, std::string window_label, std::string webview_label);

 private:
  struct Labels {
    std::string window, webview;
  };
  static void on_ipc_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  void drop(WebKitURISchemeRequest* request, RefusalKind kind);
  void to_module(const config::Verdict& verdict, CommandArgs args, CommandReply reply);

  std::string invoke_key_;
  const ModuleList& builtins_;
  const ModuleList& modules_;
  OwnCommandHandler& own_commands_;
  const config::PermissionChecker& checker_;
  std::map<WebKitWebView*, Labels> views_;
  // Refused calls are held open so that a prober learns nothing, but only the newest few.
  HeldRequests<GObjectPtr<WebKitURISchemeRequest>> dropped_;
  RefusalReporter reporter_;
};

}  // namespace quillon::shell
