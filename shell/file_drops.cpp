#include "file_drops.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gobject_ptr.hpp"

namespace quillon::shell {

namespace {
// Far beyond any bookmark file; the whole file crosses into the page at once.
constexpr gsize kLargestFile = 256u * 1024 * 1024;
constexpr const char* kUriListTarget = "text/uri-list";

struct DropState {
  std::vector<std::string> paths;  // the file addresses of the drag under way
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

void on_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint,
                      DropState* state) {
  GCharPtr target(gdk_atom_name(gtk_selection_data_get_target(data)));
  if (g_strcmp0(target.get(), kUriListTarget) != 0) return;
  state->paths.clear();
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    // Only local files; a dragged web address is the engine's, whose load of it the navigation
    // guard refuses.
    if (GCharPtr path{g_filename_from_uri(*uri, nullptr, nullptr)}) state->paths.emplace_back(path.get());
  }
  g_strfreev(uris);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext*, gint x, gint y, guint, DropState* state) {
  if (state->paths.empty()) return FALSE;
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : state->paths) files.push_back(file_entry(path));
  state->paths.clear();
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
  return FALSE;  // the engine finishes the drag as before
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
