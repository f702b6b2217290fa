#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "bridge/module.hpp"

namespace quillon::shell {

// Modules in the order they were added, unique by name.
class ModuleList {
 public:
  // A module whose name is already listed replaces the earlier one, at the end.
  void add(std::unique_ptr<Module> module);
  Module* find(std::string_view name) const;
  const std::vector<std::unique_ptr<Module>>& all() const { return modules_; }

 private:
  std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace quillon::shell
