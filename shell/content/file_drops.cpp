#include "content/file_drops.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/gobject_ptr.hpp"
#include "content/drop_contents.hpp"

namespace quillon::shell {

namespace {
// Far beyond any bookmark file; the whole file crosses into the page at once.
constexpr gsize kLargestFile = 256u * 1024 * 1024;
constexpr const char* kUriListTarget = "text/uri-list";
constexpr const char* kNetscapeUrlTarget = "_NETSCAPE_URL";

struct DropState {
  GObjectPtr<GdkDragContext> drag;  // the drag whose offers `contents` holds
  DropContents contents;
};

// Each file becomes a File; one that cannot be read becomes a File whose reading fails with
// the reason, so the page reports it as it reports any file it cannot read.
constexpr const char* kDropScript = R"(
  const decode = (text) => Uint8Array.fromBase64 ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  for (const entry of JSON.parse(files)) {
    const file = new File(entry.error === undefined ? [decode(entry.data)] : [], entry.name);
    if (entry.error !== undefined) {
      const fail = () => Promise.reject(new DOMException(entry.error, 'NotReadableError'));
      Object.defineProperties(file, { text: { value: fail }, arrayBuffer: { value: fail } });
    }
    transfer.items.add(file);
  }
  const target = document.elementFromPoint(x, y) ?? document.body;
  target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, composed: true,
                                               clientX: x, clientY: y, dataTransfer: transfer }));
  return true;
)";

nlohmann::json file_entry(const std::string& path) {
  GCharPtr name(g_path_get_basename(path.c_str()));
  nlohmann::json entry = {{"name", name.get()}};
  gchar* bytes = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    entry["error"] = std::string(name.get()) + " is a folder, not a file";
  } else if (!g_file_get_contents(path.c_str(), &bytes, &size, &error)) {
    entry["error"] = error->message;
    g_error_free(error);
  } else if (size > kLargestFile) {
    entry["error"] = std::string(name.get()) + " is too large";
  } else {
    GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(bytes), size));
    entry["data"] = encoded.get();
  }
  g_free(bytes);
  return entry;
}

// The engine asks for the drag's offers as it enters; this sees each before the engine does.
void on_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                      guint, DropState* state) {
  if (state->drag.get() != context) {
    state->drag = retain(context);
    state->contents = {};
  }
  GCharPtr target(gdk_atom_name(gtk_selection_data_get_target(data)));
  if (g_strcmp0(target.get(), kUriListTarget) == 0) {
    gchar** uris = gtk_selection_data_get_uris(data);
    add_uri_list(state->contents, uris);
    g_strfreev(uris);
  } else if (g_strcmp0(target.get(), kNetscapeUrlTarget) == 0) {
    gint length = 0;
    const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
    if (bytes && length > 0)
      add_netscape_url(state->contents, {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)});
  }
}

void deliver_files(GtkWidget* widget, const std::vector<std::string>& paths, gint x, gint y) {
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : paths) files.push_back(file_entry(path));
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "x", "i", x);
  g_variant_dict_insert(&args, "y", "i", y);
  // Names and reasons are values for the script, never part of it; invalid UTF-8 is replaced.
  const std::string text = files.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  g_variant_dict_insert(&args, "files", "s", text.c_str());
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(widget), kDropScript, -1,
                                                 g_variant_dict_end(&args), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, DropState* state) {
  DropContents contents;
  if (state->drag.get() == context) contents = std::move(state->contents);
  state->drag.reset();
  state->contents = {};
  if (!contents.paths.empty()) deliver_files(widget, contents.paths, x, y);
  if (!contents.has_address) return FALSE;  // the engine finishes the drag as before
  // The engine would load the address in place of the app: it never gets this drop, and ends the
  // drag as left instead.
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!g_str_has_prefix(uri, "file:")) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}
}  // namespace

void deliver_file_drops(WebKitWebView* view) {
  auto* state = new DropState;
  g_object_set_data_full(G_OBJECT(view), "quillon-file-drops", state,
                         [](gpointer p) { delete static_cast<DropState*>(p); });
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data_received), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace quillon::shell
