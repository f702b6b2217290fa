#include "navigation_rule.hpp"

#include <string>

#include "shell_texts.hpp"

namespace quillon::shell {

namespace {
// The exact bytes of the app origin, as the engine writes its documents' addresses; the app's
// object addresses (its exports) are its own too.
bool in_app(std::string_view address) {
  static const std::string object_prefix = "blob:" + std::string(texts::kAppOrigin);
  if (address.starts_with(object_prefix)) address.remove_prefix(object_prefix.size());
  else if (address.starts_with(texts::kAppOrigin)) address.remove_prefix(texts::kAppOrigin.size());
  else return false;
  return address.empty() || address.front() == '/' || address.front() == '?' || address.front() == '#';
}
}  // namespace

bool page_may_navigate(std::string_view current, std::string_view target, bool link_clicked,
                       bool by_user) {
  if (current == target) return true;
  const bool from_app = in_app(current);
  const bool to_app = in_app(target);
  return from_app == to_app || (from_app && link_clicked && by_user);
}

}  // namespace quillon::shell
