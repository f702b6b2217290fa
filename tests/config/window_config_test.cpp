/*
 * Checks window_config_keys, which turns a WindowConfig into ordered JSON. The tests cover all 61
 * keys with their defaults in order, the five keys in which main_window_config differs from a
 * default WindowConfig, and that fields of optional kind set on a record show up in its keys.
 */
#include <gtest/gtest.h>

#include "config/window_config.hpp"

namespace quillon::config {
namespace {

TEST(WindowConfig, EveryKeyWithItsDefault) {
  const auto keys = window_config_keys(WindowConfig{});
  ASSERT_EQ(keys.size(), 61u);
  // ordered_json compares its objects as ordered sequences, so the order of keys is checked along
  // with their values.
  const nlohmann::ordered_json expected = {
      {"label", "main"}, {"create", true}, {"url", {{"app", "index.html"}}}, {"userAgent", nullptr},
      {"dragDropEnabled", true}, {"center", false}, {"x", nullptr}, {"y", nullptr},
      {"width", 800.0}, {"height", 600.0}, {"minWidth", nullptr}, {"minHeight", nullptr},
      {"maxWidth", nullptr}, {"maxHeight", nullptr}, {"preventOverflow", nullptr},
      {"resizable", true}, {"maximizable", true}, {"minimizable", true}, {"closable", true},
      {"title", std::string(kDefaultWindowTitle)}, {"fullscreen", false}, {"focus", true},
      {"focusable", true}, {"transparent", false}, {"maximized", false}, {"visible", true},
      {"decorations", true}, {"alwaysOnBottom", false}, {"alwaysOnTop", false},
      {"visibleOnAllWorkspaces", false}, {"contentProtected", false}, {"skipTaskbar", false},
      {"windowClassname", nullptr}, {"theme", nullptr}, {"titleBarStyle", "visible"},
      {"trafficLightPosition", nullptr}, {"hiddenTitle", false}, {"acceptFirstMouse", false},
      {"tabbingIdentifier", nullptr}, {"additionalBrowserArgs", nullptr}, {"shadow", true},
      {"windowEffects", nullptr}, {"incognito", false}, {"parent", nullptr}, {"proxyUrl", nullptr},
      {"zoomHotkeysEnabled", false}, {"browserExtensionsEnabled", false}, {"useHttpsScheme", false},
      {"devtools", nullptr}, {"backgroundColor", nullptr}, {"backgroundThrottling", nullptr},
      {"javascriptDisabled", false}, {"allowLinkPreview", true}, {"disableInputAccessoryView", false},
      {"dataDirectory", nullptr}, {"dataStoreIdentifier", nullptr}, {"scrollBarStyle", "default"},
      {"activityName", nullptr}, {"createdByActivityName", nullptr},
      {"requestedBySceneIdentifier", nullptr}, {"generalAutofillEnabled", true},
  };
  // On failure, dump(1) prints the actual keys one per line for comparison.
  EXPECT_EQ(keys, expected) << keys.dump(1);
}

TEST(WindowConfig, MainWindowDiffersOnlyInTitleAndSizes) {
  const auto defaults = window_config_keys(WindowConfig{});
  const auto main = window_config_keys(main_window_config());
  nlohmann::ordered_json changed;
  for (const auto& [key, value] : main.items()) {
    // defaults.at throws if main has a key that the defaults lack, which fails the test.
    if (defaults.at(key) != value) changed[key] = value;
  }
  const nlohmann::ordered_json expected = {
      {"width", 1200.0}, {"height", 800.0}, {"minWidth", 800.0}, {"minHeight", 600.0}, {"title", "Quillon"}};
  // The size check rules out extra changes; the loop checks each expected one, and value() returns
  // null for a missing key instead of throwing.
  EXPECT_EQ(changed.size(), 5u);
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(changed.value(key, nlohmann::ordered_json()), value) << key;
}

TEST(WindowConfig, KeysFollowTheRecord) {
  // A key the serialiser forgot would make two different records look equal.
  WindowConfig a, b;
  // Sets three optional fields of different kinds; the record comparison first proves the records
  // differ, and then their keys must differ too.
  b.backgroundColor = Rgba{1, 2, 3, 4};
  b.dataStoreIdentifier = std::array<std::uint8_t, 16>{};
  b.preventOverflow = PixelMargin{3, 4};
  EXPECT_NE(a, b);
  EXPECT_NE(window_config_keys(a), window_config_keys(b));
  // A PixelMargin serialises as an object with integer width and height.
  EXPECT_EQ(window_config_keys(b)["preventOverflow"], (nlohmann::ordered_json{{"width", 3}, {"height", 4}}));
}

}  // namespace
}  // namespace quillon::config
