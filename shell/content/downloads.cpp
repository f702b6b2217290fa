/*
 * Saves the engine's downloads into the user's download folder and tells the page the outcome
 * through window events. When the destination is chosen, per-download state is attached to the
 * download object, a free name is reserved by creating its partial file exclusively, and the
 * engine is pointed at that file. On failure the partial file is removed and the page told once.
 * On finish the partial file is renamed onto a still-free final name.
 */
#include "content/downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/gobject_ptr.hpp"
#include "common/shell_protocol.hpp"
#include "content/download_names.hpp"
#include "storage/write_room.hpp"

namespace quillon::shell {

namespace {
// Attached to the download object as its data, so it is freed together with the download.
struct DownloadState {
  std::string address;  // what the page handed over, so that it knows which download is told
  std::string folder;
  std::string name;     // what the file is to be called, as the page suggested it, made safe
  std::string chosen;   // the free name picked when the download began
  std::string partial;  // the full path written until the download completes
  // Makes fail run at most once per download.
  bool failed = false;
};

// Falls back to the home folder when the special folder is unset, empty or not a directory.
std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && *folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
  return g_get_home_dir();
}

bool exists(const std::string& folder, const std::string& name) {
  GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
  return g_file_test(path.get(), G_FILE_TEST_EXISTS);
}

std::string in_folder(const std::string& folder, const std::string& name) {
  GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
  return path.get();
}

std::string free_name(const std::string& folder, const std::string& wanted) {
  return free_download_name(wanted, [&](const std::string& name) {
    // A name counts as taken if the name or its partial file exists, so two downloads in progress
    // never pick the same name.
    return exists(folder, name) || exists(folder, partial_download_name(name));
  });
}

DownloadState* state_of(WebKitDownload* download) {
  // Null for a download whose destination handler never ran.
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "quillon-download"));
}

// The page learns of it through an event; names and reason travel as values, never as script.
void tell_page(WebKitDownload* download, std::string_view event,
               std::initializer_list<std::pair<const char*, std::string>> detail) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  // A download with no view is not reported to any page.
  if (!view) return;
  GVariantDict values;
  g_variant_dict_init(&values, nullptr);
  // Names and reasons are passed as arguments of the function call, never spliced into its source.
  for (const auto& [key, value] : detail) g_variant_dict_insert(&values, key, "s", value.c_str());
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "event", "s", std::string(event).c_str());
  g_variant_dict_insert_value(&args, "detail", g_variant_dict_end(&values));
  // The dictionary keys become the function's parameters, which is why the body can use event and
  // detail.
  webkit_web_view_call_async_javascript_function(
      view, "window.dispatchEvent(new CustomEvent(event, { detail }));", -1,
      g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void fail(WebKitDownload* download, DownloadState& state, std::string_view reason) {
  if (state.failed) return;
  state.failed = true;
  // Only a partial file that this download created is removed.
  if (!state.partial.empty()) g_unlink(state.partial.c_str());
  tell_page(download, protocol::kDownloadFailedEvent,
            {{"address", state.address}, {"name", state.name}, {"reason", std::string(reason)}});
}

std::string_view reason_of(int error_number) { return write_problem_text(write_problem_of(error_number)); }

// The engine reports a write it could not make as a cancelled load; the folder says why.
std::string failure_reason(WebKitDownload* download, const DownloadState& state, const GError* error) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 size = response ? webkit_uri_response_get_content_length(response) : 0;
  // The folder is checked with the response's length, or 1 byte when it is unknown; a nonzero
  // result decides the reason before the engine's error is looked at.
  if (const int found = folder_write_error(state.folder, size > 0 ? size : 1); found != 0)
    return std::string(reason_of(found));
  // A cancelled load or a missing error gets the general text; any other error passes on the
  // engine's message.
  if (!error || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
    return std::string(write_problem_text(WriteProblem::other));
  return error->message;
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  // Attached before anything can fail, so that fail, on_failed and on_finished all find the state.
  auto* state = new DownloadState;
  g_object_set_data_full(G_OBJECT(download), "quillon-download", state,
                         [](gpointer p) { delete static_cast<DownloadState*>(p); });
  if (WebKitURIRequest* request = webkit_download_get_request(download))
    state->address = webkit_uri_request_get_uri(request) ?: "";
  state->folder = download_folder();
  state->name = safe_download_name(suggested ? suggested : "");
  // The partial file is made here, exclusively, so it is ours to write over and to remove.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = free_name(state->folder, state->name);
    std::string partial = in_folder(state->folder, partial_download_name(name));
    int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      state->chosen = name;
      state->partial = partial;
      break;
    }
    // Any other error fails the download and cancels it; TRUE keeps other handlers from choosing a
    // destination.
    if (errno != EEXIST) {
      fail(download, *state, reason_of(errno));
      webkit_download_cancel(download);
      return TRUE;
    }
  }
  // All 100 tries met existing files.
  if (state->partial.empty()) {
    fail(download, *state, reason_of(EEXIST));
    webkit_download_cancel(download);
    return TRUE;
  }
  GCharPtr uri(g_filename_to_uri(state->partial.c_str(), nullptr, nullptr));
  // Needed because the empty partial file already exists.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  DownloadState* state = state_of(download);
  // Judged while the partial file still holds its room.
  if (state && !state->failed) fail(download, *state, failure_reason(download, *state, error));
}

void on_finished(WebKitDownload* download, gpointer) {
  DownloadState* state = state_of(download);
  // A failed download is never renamed.
  if (!state || state->failed) return;
  // Renamed only onto a name that is free; one taken meanwhile moves it to the next.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The first try uses the name reserved at the start; each retry picks a new free name.
    const std::string name = attempt == 0 ? state->chosen : free_name(state->folder, state->name);
    std::string final_path = in_folder(state->folder, name);
    // RENAME_NOREPLACE makes a file that took the name meanwhile give EEXIST instead of being
    // overwritten.
    if (renameat2(AT_FDCWD, state->partial.c_str(), AT_FDCWD, final_path.c_str(), RENAME_NOREPLACE) == 0) {
      // The page is told the folder's display name, not its full path.
      GCharPtr folder(g_filename_display_basename(state->folder.c_str()));
      tell_page(download, protocol::kDownloadSavedEvent,
                {{"address", state->address}, {"file", name}, {"folder", folder.get()}});
      return;
    }
    // Any other error ends the loop, and errno from that rename becomes the reason below.
    if (errno != EEXIST) break;
  }
  fail(download, *state, reason_of(errno));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  // Each download gets all three handlers at its start, before its destination is decided.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}
}  // namespace

// Has to be called on the context before its first download starts; later downloads are the only
// ones it sees.
void handle_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace quillon::shell
