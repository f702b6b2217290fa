#include "lifecycle/instance_address.hpp"

#include <glib.h>

namespace quillon::shell {

namespace {
constexpr const char* kSocketName = "instance.socket";
// Half of the digest is plenty to keep folders apart and keeps the name short.
constexpr std::size_t kDigestChars = 32;

std::string folder_digest(const std::string& folder) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), static_cast<gssize>(folder.size()));
  std::string text(digest, kDigestChars);
  g_free(digest);
  return text;
}
}  // namespace

InstanceAddress instance_address(const std::string& folder, const std::string& runtime_folder, unsigned user) {
  // Beside the lock while it fits: what every earlier release used, so a later start still
  // finds a program of one of them.
  std::string beside = folder + "/" + kSocketName;
  if (beside.size() <= kSocketPathRoom) return {std::move(beside), false, folder, kSocketName};
  const std::string digest = folder_digest(folder);
  if (!runtime_folder.empty()) {
    std::string entry = "quillon-" + digest + ".socket";
    std::string in_runtime = runtime_folder + "/" + entry;
    if (in_runtime.size() <= kSocketPathRoom) return {std::move(in_runtime), false, runtime_folder, std::move(entry)};
  }
  return {"quillon-" + std::to_string(user) + "-" + digest, true, {}, {}};
}

}  // namespace quillon::shell
