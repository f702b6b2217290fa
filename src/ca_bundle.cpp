#include "ca_bundle.hpp"

// The bundle is assembled straight into read-only data; the build reruns when it changes.
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".globl quillon_ca_bundle_begin\n"
    ".hidden quillon_ca_bundle_begin\n"
    "quillon_ca_bundle_begin:\n"
    ".incbin \"" QUILLON_CA_BUNDLE_PATH "\"\n"
    ".globl quillon_ca_bundle_end\n"
    ".hidden quillon_ca_bundle_end\n"
    "quillon_ca_bundle_end:\n"
    ".byte 0\n"
    ".popsection\n");

extern "C" const char quillon_ca_bundle_begin[];
extern "C" const char quillon_ca_bundle_end[];

namespace quillon {

std::string_view ca_bundle() {
  return {quillon_ca_bundle_begin,
          static_cast<std::size_t>(quillon_ca_bundle_end - quillon_ca_bundle_begin)};
}

}  // namespace quillon
