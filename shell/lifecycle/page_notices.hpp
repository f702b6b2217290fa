#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/webkit_compat.hpp"

namespace quillon::shell {

// Lines the host has for the user (storage kept aside, a page restarted, a quit that could not
// wait): each is handed to the app's page once it has loaded, and kept until a page took it.
// The page takes them from a list it also reads when it boots, so a page whose frame comes up
// after the load has finished still finds them; pages of other origins never get them.
class PageNotices {
 public:
  void add(std::string text);
  void watch(WebKitWebView* view);

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, PageNotices* self);
  void deliver(WebKitWebView* view);

  std::vector<std::string> pending_;
  std::set<WebKitWebView*> loaded_;  // views showing an app page that has finished loading
  bool sending_ = false;
};

}  // namespace quillon::shell
