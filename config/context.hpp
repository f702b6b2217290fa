#pragma once
// The record the shell is started with, built once on the context thread.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.hpp"
#include "config/app_constants.hpp"
#include "config/assets/asset_table.hpp"
#include "config/icon_image.hpp"
#include "config/package_info.hpp"
#include "config/permissions/permission_checker.hpp"

namespace quillon::config {

struct Context {
  AppConfig config;
  PackageInfo packageInfo;
  std::optional<std::vector<std::uint8_t>> appIcon;
  std::optional<IconImage> defaultWindowIcon;
  std::unique_ptr<PermissionChecker> permissionChecker;
  std::unique_ptr<Assets> assets;  // owns a copy of the record it was built from, nothing more
  std::optional<std::vector<std::string_view>> moduleScripts;
};

// The compiled-in texts that are parsed while the context is built; tests swap in bad ones.
struct ContextSources {
  std::string_view devServerUrl = kDevServerUrl;
  std::string_view version = kVersionText;
};

struct SourceLocation {
  std::string_view file;
  std::uint32_t line;
  std::uint32_t column;
};

// Where every build failure is reported.
inline constexpr SourceLocation kContextBuildLocation{"src/lib", 19, 14};

// A compiled-in value that failed to parse. Whatever the builder made is released by the time
// this reaches the caller, which reports it and ends the program with status 101.
class ContextBuildFailure : public std::exception {
 public:
  explicit ContextBuildFailure(std::string debugError);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  SourceLocation location() const { return kContextBuildLocation; }

 private:
  std::string message_;
};

// Builds the context from the compiled-in values and the caller's asset record.
// Throws ContextBuildFailure.
void build_app_context(std::optional<Context>& place, const AssetTable& assets,
                       const ContextSources& sources = {});

// The context thread's call: builds and returns the finished context. Throws ContextBuildFailure.
Context run_context_builder(const AssetTable& assets, const ContextSources& sources = {});

}  // namespace quillon::config
