#pragma once
// Names the shell and the page agree on, and the limits of what one sends the other; what the user
// reads is in shell_texts.hpp.
#include <cstddef>
#include <string_view>

#include "config/app_constants.hpp"

namespace quillon::shell::protocol {

inline constexpr std::string_view kAppOrigin = config::kAppOrigin;
inline constexpr std::string_view kAppScheme = config::kAppOriginScheme;
// Calls travel as POST requests to this scheme, so the engine stamps each with its page's Origin.
inline constexpr std::string_view kIpcScheme = "quillon-ipc";
inline constexpr std::string_view kIpcEndpoint = "quillon-ipc://localhost/";

// The largest call the page sends is a link address for the opener (its secrets are a few hundred
// bytes); browsers cap addresses at 2 MiB, and 4 KiB more holds the envelope around one. Larger
// bodies are refused before they are read whole.
inline constexpr std::size_t kLargestCallBytes = 2u * 1024 * 1024 + 4 * 1024;
// An envelope is an object of flat arguments; deeper nesting is no call.
inline constexpr std::size_t kDeepestCallNesting = 32;
// A refused call is held unanswered; past this many, or this many body bytes in all, the oldest
// is failed, so memory stays bounded.
inline constexpr std::size_t kHeldRefusalLimit = 64;
inline constexpr std::size_t kHeldRefusalBytes = 8u * 1024 * 1024;

// Told to the page when a download could not be saved, and when one was saved; the page shows it.
inline constexpr std::string_view kDownloadFailedEvent = "quillon-download-failed";
inline constexpr std::string_view kDownloadSavedEvent = "quillon-download-saved";
// The page asks whether its lists are on disk by a POST to this scheme, so that the engine
// stamps each check with its document's origin as it does every call.
inline constexpr std::string_view kStorageCheckScheme = "quillon-storage";
// A check names the library's two lists (library_keys.hpp) with a length and a SHA-256 each: a
// few hundred bytes.
inline constexpr std::size_t kLargestStorageCheckBytes = 1024;

// Lines for the user, shown by the page when it has loaded; the page reads them from this list
// and looks again on this event.
inline constexpr std::string_view kNoticeList = "__QUILLON_NOTICES__";
inline constexpr std::string_view kNoticeEvent = "quillon-host-notice";

inline constexpr std::string_view kAutomationSwitch = "QUILLON_WEBVIEW_AUTOMATION";

}  // namespace quillon::shell::protocol
