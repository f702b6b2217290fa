/*
 * Decides whether a caller may run a command and whether an address may be opened. judge classes
 * the caller as local or remote by its origin, refuses on any matching deny grant, and then
 * collects the allow grants whose context and labels match before routing the call. check_open_url
 * combines the scope of those collected grants with the opener's global scope, which is read once.
 * Across URL scopes a deny match anywhere beats any allow, and an address that matches nothing is
 * refused.
 */
#include "config/permissions/permission_checker.hpp"

#include <algorithm>
#include <initializer_list>

#include "config/app_origin.hpp"
#include "config/permissions/refusal_texts.hpp"

namespace quillon::config {
namespace {

constexpr std::string_view kModulePrefix = "plugin:";

bool context_matches(const GrantContext& context, bool callerIsLocal, std::string_view origin) {
  // Local grants apply only to app-origin callers; remote grants apply only to other callers whose
  // origin matches the grant's address pattern.
  if (std::holds_alternative<LocalContext>(context)) return callerIsLocal;
  return !callerIsLocal && std::get<RemoteContext>(context).address.matches(origin);
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const GlobPattern& p) { return p.matches(label); });
}

bool entry_matches(const UrlScopeEntry& entry, std::string_view url, std::optional<std::string_view> with) {
  // No entry names a program, and such an entry admits only calls that name none.
  return !with && entry.url.matches(url);
}

std::optional<std::string> judge_url_scopes(std::initializer_list<const UrlScope*> scopes, std::string_view url,
                                            std::optional<std::string_view> with) {
  // All deny lists are checked before any allow list, so a deny in the global scope overrides an
  // allow in the command's own scope.
  for (const UrlScope* scope : scopes) {
    for (const auto& entry : scope->deny) {
      if (entry_matches(entry, url, with)) return open_url_refused_text(url, with);
    }
  }
  for (const UrlScope* scope : scopes) {
    for (const auto& entry : scope->allow) {
      if (entry_matches(entry, url, with)) return std::nullopt;
    }
  }
  // Nothing allowed the address, so an empty scope refuses every address.
  return open_url_refused_text(url, with);
}

void read_entries(const std::vector<const ScopeValue*>& values, std::vector<UrlScopeEntry>& into) {
  for (const ScopeValue* value : values) {
    // Only the plain {"url": pattern} shape is understood; anything else admits nothing.
    if (!value->is_object() || value->size() != 1) continue;
    auto it = value->find("url");
    if (it == value->end() || !it->is_string()) continue;
    // Literal syntax keeps "\" from standing in for "/" in address patterns.
    into.push_back(UrlScopeEntry{GlobPattern(it->get_ref<const std::string&>(), GlobSyntax::literal)});
  }
}

std::vector<const ScopeValue*> pointers(const std::vector<ScopeValue>& values) {
  std::vector<const ScopeValue*> out;
  out.reserve(values.size());
  for (const auto& v : values) out.push_back(&v);
  return out;
}

// An absent module gets this empty scope by reference; its static lifetime keeps the reference
// valid.
const GlobalScope kNoScope{};

}  // namespace

Verdict PermissionChecker::judge(std::string_view command, const Caller& caller) const {
  Verdict verdict;
  const bool local = is_app_origin(caller.origin);
  const bool moduleCall = command.starts_with(kModulePrefix);

  // A local caller's own command bypasses every grant check when the table has no program
  // manifest.
  if (!moduleCall && !table_.hasProgramManifest && local) {
    verdict.route = Verdict::Route::own_command;
    verdict.command = std::string(command);
    return verdict;
  }

  // Deny grants are tested on context alone, with no label check, and they win before any allow is
  // considered.
  if (auto denied = table_.deniedGrants.find(command); denied != table_.deniedGrants.end()) {
    for (const CommandGrant& grant : denied->second) {
      if (context_matches(grant.context, local, caller.origin)) {
        verdict.error = not_allowed_text(command);
        return verdict;
      }
    }
  }

  if (auto allowed = table_.allowedGrants.find(command); allowed != table_.allowedGrants.end()) {
    for (const CommandGrant& grant : allowed->second) {
      if (context_matches(grant.context, local, caller.origin) &&
          (any_matches(grant.webviews, caller.webviewLabel) || any_matches(grant.windows, caller.windowLabel))) {
        verdict.grants.push_back(&grant);
      }
    }
  }
  // A missing allow gives the same refusal text as an explicit deny.
  if (verdict.grants.empty()) {
    verdict.error = not_allowed_text(command);
    return verdict;
  }

  if (!moduleCall) {
    verdict.route = Verdict::Route::own_command;
    verdict.command = std::string(command);
    return verdict;
  }
  const auto rest = command.substr(kModulePrefix.size());
  const auto bar = rest.find('|');
  verdict.route = Verdict::Route::module;
  verdict.module = std::string(rest.substr(0, bar));
  // "plugin:menu|set_text" gives module "menu" and command "set_text"; without a bar the whole
  // rest is the module and the command is empty.
  verdict.command = bar == std::string_view::npos ? std::string() : std::string(rest.substr(bar + 1));
  return verdict;
}

ScopeLists PermissionChecker::command_scope(const Verdict& verdict) const {
  ScopeLists lists;
  for (const CommandGrant* grant : verdict.grants) {
    // A grant without a scope id, or with an id absent from the table, adds no scope entries.
    if (!grant->scopeId) continue;
    auto it = table_.commandScopes.find(*grant->scopeId);
    if (it == table_.commandScopes.end()) continue;
    // The lists point into table_ and stay valid only while this checker lives.
    for (const auto& v : it->second.allow) lists.allow.push_back(&v);
    for (const auto& v : it->second.deny) lists.deny.push_back(&v);
  }
  return lists;
}

const GlobalScope& PermissionChecker::global_scope(std::string_view module) const {
  auto it = table_.globalScopes.find(module);
  return it == table_.globalScopes.end() ? kNoScope : it->second;
}

std::optional<std::string> PermissionChecker::check_open_url(const Verdict& verdict, std::string_view url,
                                                             std::optional<std::string_view> with) const {
  // call_once reads the opener's global scope a single time even under concurrent calls; later
  // calls reuse the cached result.
  std::call_once(openerScopeOnce_, [this] {
    const GlobalScope& global = global_scope("opener");
    openerScope_ = read_url_scope(pointers(global.allow), pointers(global.deny));
  });
  const ScopeLists own = command_scope(verdict);
  // The command scope depends on the verdict, so it is read again on every call.
  const UrlScope commandScope = read_url_scope(own.allow, own.deny);
  return judge_url_scopes({&commandScope, &openerScope_}, url, with);
}

UrlScope read_url_scope(const std::vector<const ScopeValue*>& allow, const std::vector<const ScopeValue*>& deny) {
  UrlScope scope;
  read_entries(allow, scope.allow);
  read_entries(deny, scope.deny);
  return scope;
}

std::optional<std::string> judge_url(const UrlScope& scope, std::string_view url,
                                     std::optional<std::string_view> with) {
  return judge_url_scopes({&scope}, url, with);
}

}  // namespace quillon::config
