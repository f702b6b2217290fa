#pragma once
// Judges every page-to-native call against the permission table.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/permissions/permission_records.hpp"

namespace quillon::config {

// Who is calling, as the engine reports it; never taken from the message itself.
struct Caller {
  std::string_view windowLabel;
  std::string_view webviewLabel;
  std::string_view origin;  // the calling page's origin or address
};

struct Verdict {
  enum class Route {
    module,       // hand to `module`'s handler for `command`
    own_command,  // hand to the program's command dispatcher
    refused,      // answer `error`
  };
  Route route = Route::refused;
  std::string module;
  std::string command;
  std::vector<const CommandGrant*> grants;  // the matching grants, owned by the checker
  std::string error;

  bool allowed() const { return route != Route::refused; }
};

struct ScopeLists {
  std::vector<const ScopeValue*> allow;
  std::vector<const ScopeValue*> deny;
};

// An entry of the link-opening scope in the module's own form.
struct UrlScopeEntry {
  GlobPattern url;
};

struct UrlScope {
  std::vector<UrlScopeEntry> allow;
  std::vector<UrlScopeEntry> deny;
};

// Safe to use from any thread: the table is never written after construction.
class PermissionChecker {
 public:
  explicit PermissionChecker(PermissionTable table) : table_(std::move(table)) {}

  // Name as sent, e.g. "plugin:window|title".
  Verdict judge(std::string_view command, const Caller& caller) const;

  // The command scopes an allowed call's grants point to.
  ScopeLists command_scope(const Verdict& verdict) const;
  // The stored global scope of a module; empty lists for a module without one.
  const GlobalScope& global_scope(std::string_view module) const;

  // The address check of the link-opening module's open_url: nothing when the address may be
  // opened, else the refusal text. Its global scope is read once, on first use.
  std::optional<std::string> check_open_url(const Verdict& verdict, std::string_view url,
                                            std::optional<std::string_view> with) const;

  const PermissionTable& table() const { return table_; }

 private:
  PermissionTable table_;
  mutable std::once_flag openerScopeOnce_;
  mutable UrlScope openerScope_;
};

// Reads scope values into link-opening entries; values of other shapes are ignored.
UrlScope read_url_scope(const std::vector<const ScopeValue*>& allow,
                        const std::vector<const ScopeValue*>& deny);

// Denied entries win; an address no entry admits is refused.
std::optional<std::string> judge_url(const UrlScope& scope, std::string_view url,
                                     std::optional<std::string_view> with);

}  // namespace quillon::config
