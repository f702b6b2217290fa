/*
 * Fills the named slots of a text in a single left-to-right pass.
 */
#include "common/text_slots.hpp"

namespace quillon::shell {

std::string fill_slots(std::string_view text, std::initializer_list<SlotValue> values) {
  std::string filled;
  filled.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
    // Without a '{', or without a '}' after it, the rest is copied by the append at the end.
    if (close == std::string_view::npos) break;
    filled.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const SlotValue* found = nullptr;
    for (const SlotValue& slot : values)
      if (slot.name == name) found = &slot;
    if (found) {
      filled.append(found->value);
      at = close + 1;
    } else {
      // Not a slot: its brace is text, and what follows is read again.
      filled.push_back('{');
      // With a=1, "{x{a}" first reads "x{a", which is not a slot, then restarts after that brace
      // and gives "{x1".
      at = open + 1;
    }
  }
  filled.append(text.substr(at));
  return filled;
}

}  // namespace quillon::shell
