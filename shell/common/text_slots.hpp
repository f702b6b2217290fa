#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillon::shell {

// A value for the slot "{name}" in a text.
struct SlotValue {
  std::string_view name;
  std::string_view value;
};

// `text` with each slot it names replaced by its value, in one pass: a value is never searched
// for slots itself, and a slot without a value stays as written.
std::string fill_slots(std::string_view text, std::initializer_list<SlotValue> values);

}  // namespace quillon::shell
