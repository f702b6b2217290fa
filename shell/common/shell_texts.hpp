#pragma once
// Texts the shell shows or writes to standard error; the names and limits it shares with the
// page are in shell_protocol.hpp, and the page's own texts live in web/.
#include <string_view>

namespace quillon::shell::texts {

inline constexpr std::string_view kAssetNotFound = "asset not found: ";
inline constexpr std::string_view kWrongInvokeKey =
    "refused a page-to-native call that carried a wrong invoke key";
inline constexpr std::string_view kNotACall =
    "refused a request to the call scheme that held no page-to-native call";
inline constexpr std::string_view kCallTooLarge =
    "refused a page-to-native call larger than one call may be";
inline constexpr std::string_view kCallTooDeep =
    "refused a page-to-native call nested deeper than one call may be";
// What the caller of an oversized call is told, followed by the limit in bytes.
inline constexpr std::string_view kCallTooLargeReply = "the call is larger than the limit of ";
// What the caller of a call nested past the limit is told, around the limit in levels.
inline constexpr std::string_view kCallTooDeepReply = "the call nests deeper than the limit of ";
inline constexpr std::string_view kCallTooDeepReplyEnd = " levels";
inline constexpr std::string_view kSetupFailed = "Failed to setup app: ";

// Start-up failures on the data folder (fatal, status 101).
inline constexpr std::string_view kDataFolderUnusable = "cannot use the data folder ";
inline constexpr std::string_view kDataFolderInUse =
    "another Quillon keeps running on the data folder and does not answer: ";
// After a path in the data or runtime folder where the host keeps a file of its own.
inline constexpr std::string_view kLinkNotFollowed = "it is a symbolic link, which Quillon does not follow";
// The data folder's disk without room for the engine to open its storage: told in the error
// dialog, then as the fatal error that ends the start. Slots (text_slots.hpp): {needed}, the room
// opening takes; {free}, the room there is; {folder}, the data folder.
inline constexpr std::string_view kStartDiskFull =
    "The disk that holds your Quillon library is full. Quillon needs {needed} free on it to open your library "
    "safely, and {free} is free. Free some space on that disk, then start Quillon again. Your library was not "
    "changed.";
inline constexpr std::string_view kStartDiskFullError =
    "the data folder's disk is full; not opening the web engine's storage in {folder}: {needed} free needed to "
    "open it, {free} free; free some space and start again";
// The one line when quitting took longer than its limit and the program ended anyway.
inline constexpr std::string_view kQuitLimitHit =
    "quit without waiting any longer for the web engine to finish writing (limit reached)";
// The page's writes were never said to be made: it stopped answering, or its process ended.
inline constexpr std::string_view kPageWritesUnfinished =
    "quit before the page said its changes were written (it stopped answering); they may be missing";
// Told at the next start after either of those.
inline constexpr std::string_view kChangesMayBeMissing =
    "Quillon was closed before it finished saving. Your last changes may be missing.";

// A damaged local-storage database found at start and set aside: standard error, then the user.
inline constexpr std::string_view kStorageSetAside = "the web engine's local-storage database was damaged; kept it at ";
inline constexpr std::string_view kStorageSetAsideEnd = " and started with fresh storage";
inline constexpr std::string_view kStorageKeptAsideNotice =
    "Stored data could not be read because its file was damaged. The damaged file was kept at ";
inline constexpr std::string_view kStorageKeptAsideNoticeEnd = ", and Quillon started with fresh storage.";

// Why a file could not be written, as the page shows it after "Could not save <name>: ".
inline constexpr std::string_view kWriteFull = "the disk is full";
inline constexpr std::string_view kWriteReadOnly = "the folder is read-only";
inline constexpr std::string_view kWriteDenied = "the folder may not be written to";
inline constexpr std::string_view kWriteMissing = "the folder does not exist";
inline constexpr std::string_view kWriteFailed = "the file could not be written";

// When the page's own process ends: standard error, then the one line the user sees.
inline constexpr std::string_view kPageProcessEnded = "the page's web process ended: ";
inline constexpr std::string_view kPageCrashed = "it crashed";
inline constexpr std::string_view kPageOutOfMemory = "it went over its memory limit";
inline constexpr std::string_view kPageTerminated = "it was ended";
inline constexpr std::string_view kPageRestarting = "; loading the page again";
inline constexpr std::string_view kPageNotRestarted = "; not loading it again, it ended too often within a minute";
inline constexpr std::string_view kPageRestartedNotice = "The page stopped unexpectedly and was restarted.";
// Shown in the window in place of the page once it ended too often to be loaded again.
inline constexpr std::string_view kPageGivenUpLine =
    "The page stopped again and again and was not restarted. Close Quillon and start it again.";

// The missing-runtime dialog.
inline constexpr std::string_view kRuntimeName = "WebKitGTK";
inline constexpr std::string_view kRuntimePackage = "libwebkit2gtk-4.1-0";
inline constexpr std::string_view kRuntimeDownloadUrl = "https://webkitgtk.org/";
inline constexpr std::string_view kErrorDialogTitle = "Error";
inline constexpr std::string_view kRuntimeMissingError =
    "runtime error: Could not find the webview runtime, make sure it is installed";

}  // namespace quillon::shell::texts
