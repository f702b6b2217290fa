/*
 * Checks that ModuleList keeps modules in insertion order and keys them by exact name, with a
 * re-added name dropping the earlier module.
 */
#include <gtest/gtest.h>

#include "bridge/module_list.hpp"

namespace quillon::shell {
namespace {

// A module that handles no call and has no init script; tag tells apart modules that share a name.
class NamedModule final : public Module {
 public:
  NamedModule(std::string name, int tag) : name_(std::move(name)), tag(tag) {}
  const std::string& name() const override { return name_; }
  const std::optional<std::string>& init_script() const override { return script_; }
  bool handle(ModuleCall&) override { return false; }

 private:
  std::string name_;
  std::optional<std::string> script_;

 public:
  int tag;
};

std::vector<std::pair<std::string, int>> listing(const ModuleList& list) {
  std::vector<std::pair<std::string, int>> out;
  // The cast holds only because every module these tests add is a NamedModule.
  for (const auto& m : list.all()) out.emplace_back(m->name(), static_cast<NamedModule&>(*m).tag);
  return out;
}

TEST(ModuleList, KeepsTheOrderOfAdding) {
  ModuleList list;
  list.add(std::make_unique<NamedModule>("opener", 1));
  list.add(std::make_unique<NamedModule>("clipboard", 2));
  EXPECT_EQ(listing(list), (std::vector<std::pair<std::string, int>>{{"opener", 1}, {"clipboard", 2}}));
}

TEST(ModuleList, AReAddedNameReplacesTheEarlierOneAtTheEnd) {
  ModuleList list;
  list.add(std::make_unique<NamedModule>("opener", 1));
  list.add(std::make_unique<NamedModule>("clipboard", 2));
  // Re-adding "opener" removes the first entry and appends the new one after "clipboard".
  list.add(std::make_unique<NamedModule>("opener", 3));
  EXPECT_EQ(listing(list), (std::vector<std::pair<std::string, int>>{{"clipboard", 2}, {"opener", 3}}));
  ASSERT_NE(list.find("opener"), nullptr);
  EXPECT_EQ(static_cast<NamedModule*>(list.find("opener"))->tag, 3);
  // Lookup is case-sensitive: "Opener" finds nothing.
  EXPECT_EQ(list.find("Opener"), nullptr);
}

}  // namespace
}  // namespace quillon::shell
