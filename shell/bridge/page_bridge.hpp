#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bridge/call_reader.hpp"
#include "bridge/ipc_envelope.hpp"
#include "bridge/module_list.hpp"
#include "bridge/own_command_handler.hpp"
#include "bridge/refused_calls.hpp"
#include "common/gobject_ptr.hpp"
#include "common/webkit_compat.hpp"
#include "config/permissions/permission_checker.hpp"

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
  ~PageBridge();

  void install(WebKitWebContext* context, WebKitUserContentManager* scripts);
  void add_view(WebKitWebView* view, std::string window_label, std::string webview_label);

 private:
  struct Labels {
    std::string window, webview;
  };
  // What the engine told about a call while its body was being read.
  struct Caller {
    GObjectPtr<WebKitURISchemeRequest> request;
    std::string origin;
    Labels labels;
  };
  static void on_ipc_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  void route(Caller caller, ReadCall read, std::size_t bytes);
  void report(RefusalKind kind);
  void drop(GObjectPtr<WebKitURISchemeRequest> request, RefusalKind kind, std::size_t bytes);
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
  // Cleared when the bridge goes, so bodies still being read find no bridge to hand back to.
  std::shared_ptr<PageBridge*> alive_;
};

}  // namespace quillon::shell
