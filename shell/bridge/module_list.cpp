/*
 * Keeps the added modules in order with names unique: adding a module first removes any module of
 * the same name.
 */
#include "bridge/module_list.hpp"

#include <algorithm>

namespace quillon::shell {

void ModuleList::add(std::unique_ptr<Module> module) {
  // The old module is erased before the new one is appended, so a replacement moves to the end of
  // the order.
  std::erase_if(modules_, [&](const auto& m) { return m->name() == module->name(); });
  modules_.push_back(std::move(module));
}

Module* ModuleList::find(std::string_view name) const {
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [&](const auto& m) { return m->name() == name; });
  return it == modules_.end() ? nullptr : it->get();
}

}  // namespace quillon::shell
