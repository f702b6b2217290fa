#include "navigation_rule.hpp"

#include "shell_texts.hpp"

namespace quillon::shell {

namespace {
// The exact bytes of the app origin, as the engine writes its documents' addresses.
bool in_app(std::string_view address) {
  if (!address.starts_with(texts::kAppOrigin)) return false;
  const std::string_view rest = address.substr(texts::kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}
}  // namespace

bool page_may_navigate(std::string_view current, std::string_view target) {
  return current == target || in_app(current) == in_app(target);
}

}  // namespace quillon::shell
