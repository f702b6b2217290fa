/*
 * Saves each download the context starts. When its destination is decided, a free name is picked
 * in the download folder and a partial file is created exclusively under that name's partial form,
 * which becomes the destination. On finish, the partial file is renamed onto a free final name
 * without replacing anything. State rides on the download object and is freed with it. The first
 * failure removes the partial file and tells the page the name and reason.
 */
#include "downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "download_names.hpp"
#include "gobject_ptr.hpp"
#include "shell_texts.hpp"

namespace quillon::shell {

namespace {
struct DownloadState {
  std::string folder;
  std::string name;     // what the file is to be called, as the page suggested it, made safe
  std::string chosen;   // the free name picked when the download began
  std::string partial;  // the full path written until the download completes
  // Set by the first failure, so the page is told only once and on_finished leaves the file alone.
  bool failed = false;
};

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

// A name counts as taken when either it or its partial form exists, so a new partial file never
// collides with another download's.
std::string free_name(const std::string& folder, const std::string& wanted) {
  return free_download_name(wanted, [&](const std::string& name) {
    return exists(folder, name) || exists(folder, partial_download_name(name));
  });
}

DownloadState* state_of(WebKitDownload* download) {
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "quillon-download"));
}

// The page learns of it through an event; name and reason travel as values, never as script.
void tell_page(WebKitDownload* download, const std::string& name, const std::string& reason) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view) return;
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "name", "s", name.c_str());
  g_variant_dict_insert(&args, "reason", "s", reason.c_str());
  g_variant_dict_insert(&args, "event", "s", std::string(texts::kDownloadFailedEvent).c_str());
  webkit_web_view_call_async_javascript_function(
      view, "window.dispatchEvent(new CustomEvent(event, { detail: { name, reason } }));", -1,
      g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void fail(WebKitDownload* download, DownloadState& state, const std::string& reason) {
  if (state.failed) return;
  state.failed = true;
  // Empty when failing before any partial file was created, so nothing is removed then.
  if (!state.partial.empty()) g_unlink(state.partial.c_str());
  tell_page(download, state.name, reason);
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  auto* state = new DownloadState;
  g_object_set_data_full(G_OBJECT(download), "quillon-download", state,
                         [](gpointer p) { delete static_cast<DownloadState*>(p); });
  state->folder = download_folder();
  state->name = safe_download_name(suggested ? suggested : "");
  // The partial file is made here, exclusively, so it is ours to write over and to remove.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = free_name(state->folder, state->name);
    std::string partial = in_folder(state->folder, partial_download_name(name));
    // O_EXCL fails with EEXIST when the name was taken between the check and the open. The loop
    // then picks the next free name, up to 100 tries.
    int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      state->chosen = name;
      state->partial = partial;
      break;
    }
    // Any other open error fails and cancels the download at once.
    if (errno != EEXIST) {
      fail(download, *state, std::strerror(errno));
      webkit_download_cancel(download);
      return TRUE;
    }
  }
  // Still empty here only when all 100 tries hit EEXIST.
  if (state->partial.empty()) {
    fail(download, *state, std::strerror(EEXIST));
    webkit_download_cancel(download);
    return TRUE;
  }
  GCharPtr uri(g_filename_to_uri(state->partial.c_str(), nullptr, nullptr));
  // Overwrite must be allowed, since the destination is the empty partial file created above.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  DownloadState* state = state_of(download);
  // A download that fails before its destination is decided has no state and is not reported.
  if (state) fail(download, *state, error ? error->message : "");
}

void on_finished(WebKitDownload* download, gpointer) {
  DownloadState* state = state_of(download);
  if (!state || state->failed) return;
  // Renamed only onto a name that is free; one taken meanwhile moves it to the next.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The first try uses the name chosen at start. RENAME_NOREPLACE fails with EEXIST rather than
    // replace a file taken since, and the loop then picks a fresh name.
    const std::string name = attempt == 0 ? state->chosen : free_name(state->folder, state->name);
    std::string final_path = in_folder(state->folder, name);
    if (renameat2(AT_FDCWD, state->partial.c_str(), AT_FDCWD, final_path.c_str(), RENAME_NOREPLACE) == 0)
      return;
    if (errno != EEXIST) break;
  }
  // Reached on any other rename error or after 100 taken names.
  fail(download, *state, std::strerror(errno));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}
}  // namespace

void handle_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace quillon::shell
