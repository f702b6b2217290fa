/*
 * Hooks the view's policy decisions and ignores each navigation that page_may_navigate refuses,
 * judged from the view's current address, the requested target, whether it is a link click and
 * whether a user gesture made it. Other decision types are left alone.
 */
#include "content/navigation_guard.hpp"

#include "content/navigation_rule.hpp"

namespace quillon::shell {

namespace {
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const gchar* current = webkit_web_view_get_uri(view);
  const bool link_clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // A script's click() on a link is a link click too, but made without the user.
  const bool by_user = webkit_navigation_action_is_user_gesture(action);
  // A missing address is passed as empty, which never has the app origin.
  if (page_may_navigate(current ? current : "", target ? target : "", link_clicked, by_user))
    return FALSE;
  // TRUE marks the decision as taken, so it is not left to the default handling.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}
}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace quillon::shell
