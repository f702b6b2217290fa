/*
 * Runs the GTK shell. ShellBuilder::run initializes GTK, checks the context, then builds an App on
 * its own stack, starts it and blocks in the main loop. App::start creates the data manager, web
 * context, content manager, asset scheme and bridge, and probes the runtime. Window creation is
 * deferred to the loop's first idle pass. A fatal error there is stored and ends the loop, and run
 * rethrows it. When the last window is destroyed, the engine objects are released and the loop
 * quits after a short pause; the process then ends through _exit(0).
 */
#include "shell.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "app_module.hpp"
#include "asset_scheme.hpp"
#include "automation.hpp"
#include "data_folder.hpp"
#include "fatal_error.hpp"
#include "gobject_ptr.hpp"
#include "invoke_key.hpp"
#include "main_window.hpp"
#include "missing_runtime_dialog.hpp"
#include "page_bridge.hpp"
#include "shell_texts.hpp"
#include "webkit_compat.hpp"

namespace quillon::shell {

namespace {
// A local-storage write still in the network process is lost if we exit at once.
constexpr guint kStorageSettleMs = 400;

ModuleList builtin_modules(const config::Context& context) {
  ModuleList list;
  list.add(make_app_module(context));
  return list;
}

class App {
 public:
  App(config::Context context, ShellBuilder& builder, OwnCommandHandler& own_commands,
      RuntimeProbe& probe, EventCallback on_event, std::string invoke_key)
      : context_(std::move(context)),
        modules_(builder.modules()),
        probe_(probe),
        on_event_(std::move(on_event)),
        builtins_(builtin_modules(context_)),
        bridge_(std::move(invoke_key), builtins_, modules_, own_commands, *context_.permissionChecker) {}

  void start() {
    automation_ = automation_switch_on();
    data_ = make_data_manager(context_.config.identifier);
    // The web context is built on the data manager, so the manager must exist first.
    web_ = adopt(webkit_web_context_new_with_website_data_manager(data_.get()));
    scripts_ = adopt(webkit_user_content_manager_new());
    install_asset_scheme(web_.get(), *context_.assets);
    bridge_.install(web_.get(), scripts_.get());
    // Automation asks for a view lazily; first_view answers nullptr until a window has opened.
    if (automation_) enable_automation(web_.get(), context_.packageInfo, [this] { return first_view(); });
    // An empty result means no runtime was found; open_window checks it for each window.
    runtime_version_ = probe_();
    // Deferring to an idle callback makes on_ready run inside gtk_main. There gtk_main_quit can
    // end the loop, and run_loop can hand back the stored error.
    g_idle_add_once([](gpointer self) { static_cast<App*>(self)->on_ready(); }, this);
  }

  // The loop's result: a fatal error raised inside it, if any.
  std::exception_ptr run_loop() {
    gtk_main();
    return fatal_;
  }

 private:
  void on_ready() {
    try {
      on_event_(ShellEvent::ready);
      for (const config::WindowConfig& window : context_.config.windows)
        if (window.create) open_window(window);
    } catch (...) {
      fatal_ = std::current_exception();
      gtk_main_quit();
    }
  }

  void open_window(const config::WindowConfig& window) {
    // Without a runtime, the dialog is shown and the FatalError reaches on_ready's catch, which
    // stops the loop.
    if (!runtime_version_) {
      show_missing_runtime_dialog();
      throw FatalError(std::string(texts::kSetupFailed) + std::string(texts::kRuntimeMissingError));
    }
    ViewSetup setup{web_.get(), scripts_.get(), automation_, &context_.defaultWindowIcon};
    WindowParts parts = create_window(window, setup);
    bridge_.add_view(parts.view, window.label, window.label);
    views_.push_back(parts.view);
    windows_open_++;
    // A close asked by the page or by automation ends the window like its close box.
    g_signal_connect_swapped(parts.view, "close", G_CALLBACK(gtk_widget_destroy), parts.window);
    g_signal_connect(parts.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<App*>(self)->on_window_destroyed();
                     }), this);
  }

  WebKitWebView* first_view() const { return views_.empty() ? nullptr : views_.front(); }

  void on_window_destroyed() {
    views_.clear();
    // Only the destruction of the last open window goes on to the exit.
    if (--windows_open_ > 0) return;
    on_event_(ShellEvent::exit_requested);
    // Nothing vetoes the exit; the engine gets a moment to put the last storage write on disk.
    scripts_.reset();
    web_.reset();
    data_.reset();
    // The loop ends kStorageSettleMs (400 ms) later rather than at once; run_loop then returns.
    g_timeout_add_once(kStorageSettleMs, [](gpointer) { gtk_main_quit(); }, nullptr);
  }

  config::Context context_;
  const ModuleList& modules_;
  RuntimeProbe& probe_;
  EventCallback on_event_;
  ModuleList builtins_;
  PageBridge bridge_;
  bool automation_ = false;
  std::optional<std::string> runtime_version_;
  GObjectPtr<WebKitWebsiteDataManager> data_;
  GObjectPtr<WebKitWebContext> web_;
  GObjectPtr<WebKitUserContentManager> scripts_;
  std::vector<WebKitWebView*> views_;
  int windows_open_ = 0;
  std::exception_ptr fatal_;
};
}  // namespace

ShellBuilder::ShellBuilder()
    : invoke_key_(draw_invoke_key()),
      own_commands_(decline_every_command),
      probe_(probe_installed_runtime) {}

std::optional<std::string> ShellBuilder::run(config::Context context, EventCallback on_event) {
  if (!gtk_init_check(nullptr, nullptr)) return "cannot open a display";
  if (!context.permissionChecker || !context.assets) return "the context lacks its tables";
  // `app` lives in this frame while the loop runs, so the `this` captured by the idle and signal
  // callbacks stays valid.
  App app(std::move(context), *this, own_commands_, probe_, std::move(on_event), invoke_key_);
  app.start();
  if (std::exception_ptr fatal = app.run_loop()) std::rethrow_exception(fatal);
  // Worker tasks still running are abandoned, not joined.
  std::fflush(nullptr);
  // _exit skips static destructors and atexit handlers, so stdio buffers are flushed by hand just
  // before it.
  _exit(0);
}

}  // namespace quillon::shell
