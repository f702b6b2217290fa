/*
 * Builds the Context from compiled-in constants, the caller's asset table and two parsed texts. A
 * failed parse throws ContextBuildFailure from unwrap, and every local made so far is released
 * before the caller sees it. run_context_builder fills an empty optional in place and moves the
 * finished record out.
 */
#include "config/context.hpp"

#include <variant>

#include "config/permissions/permission_table.hpp"
#include "config/window_config.hpp"

namespace quillon::config {
namespace {

// Stops the build the way an unwrapped error result does; the caller reports it.
template <class T, class E>
T unwrap(std::variant<T, E>&& result) {
  // E must offer debug(); its text follows the fixed unwrap prefix set by the ContextBuildFailure
  // constructor.
  if (auto* error = std::get_if<E>(&result)) throw ContextBuildFailure(error->debug());
  return std::get<T>(std::move(result));
}

}  // namespace

ContextBuildFailure::ContextBuildFailure(std::string debugError)
    : message_("called `Result::unwrap()` on an `Err` value: " + std::move(debugError)) {}

// Straight-line, in a fixed order; locals are released newest first if a parse fails.
void build_app_context(std::optional<Context>& place, const AssetTable& assets, const ContextSources& sources) {
  AppConfig config;
  config.productName = std::string(kProductName);
  config.version = std::string(kVersionText);
  config.identifier = std::string(kIdentifier);
  config.windows.push_back(main_window_config());
  // A bad development address throws here, before the asset copy or the permission checker are
  // made.
  config.devServerUrl = unwrap(parse_web_address(sources.devServerUrl));
  config.frontendFolder = std::filesystem::path(std::string(kFrontendFolder));
  for (std::string_view icon : kBundleIcons) config.bundleIcons.emplace_back(icon);

  // The context owns its own copy of the caller's table, so the caller's record need not outlive
  // it.
  auto assetObject = std::make_unique<AssetTable>(assets);

  PackageInfo packageInfo;
  packageInfo.name = std::string(kProductName);
  {
    // The string copy lives only for the parse and is released as soon as the block ends.
    const std::string versionText(sources.version);
    packageInfo.version = unwrap(parse_semver(versionText));
  }
  packageInfo.authors = kAuthors;
  packageInfo.description = kDescription;
  packageInfo.packageName = kPackageName;

  auto checker = std::make_unique<PermissionChecker>(build_permission_table());

  // Place stays empty if any step above throws, because the emplace is the last step.
  place.emplace(Context{
      std::move(config),
      std::move(packageInfo),
      std::nullopt,
      default_window_icon(),
      std::move(checker),
      std::move(assetObject),
      std::nullopt,
  });
}

Context run_context_builder(const AssetTable& assets, const ContextSources& sources) {
  std::optional<Context> place;
  build_app_context(place, assets, sources);
  // Place is always filled here, since build_app_context either emplaces or throws.
  return std::move(*place);
}

}  // namespace quillon::config
