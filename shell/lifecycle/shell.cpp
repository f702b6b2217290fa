#include "lifecycle/shell.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "assets/asset_scheme.hpp"
#include "bridge/app_module.hpp"
#include "bridge/invoke_key.hpp"
#include "bridge/page_bridge.hpp"
#include "common/fatal_error.hpp"
#include "common/gobject_ptr.hpp"
#include "common/shell_texts.hpp"
#include "common/webkit_compat.hpp"
#include "content/downloads.hpp"
#include "content/file_drops.hpp"
#include "content/navigation_guard.hpp"
#include "lifecycle/automation.hpp"
#include "lifecycle/child_processes.hpp"
#include "lifecycle/error_dialog.hpp"
#include "lifecycle/main_window.hpp"
#include "lifecycle/missing_runtime_dialog.hpp"
#include "lifecycle/page_flush.hpp"
#include "lifecycle/page_notices.hpp"
#include "lifecycle/page_restart.hpp"
#include "lifecycle/quit_limits.hpp"
#include "lifecycle/quit_signals.hpp"
#include "lifecycle/single_instance.hpp"
#include "storage/data_folder.hpp"
#include "storage/start_checks.hpp"
#include "storage/start_room.hpp"
#include "storage/storage_check.hpp"
#include "storage/unfinished_quit.hpp"

namespace quillon::shell {

namespace {
// The engine commits storage on its own schedule, in its own processes: a close waits for the
// page's pending writes, then for those processes to end. The page is waited for as long as it
// answers; the whole is bounded (kQuitLimitMs), after which the program ends anyway.
constexpr unsigned kPageStallMs = 20000;
constexpr guint kChildPollMs = 20;

void say(std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); }

ModuleList builtin_modules(const config::Context& context) {
  ModuleList list;
  list.add(make_app_module(context));
  return list;
}

class App {
 public:
  App(config::Context context, ShellBuilder& builder, OwnCommandHandler& own_commands,
      RuntimeProbe& probe, EventCallback on_event, std::string invoke_key,
      SingleInstance* instance)
      : instance_(instance),
        context_(std::move(context)),
        modules_(builder.modules()),
        probe_(probe),
        on_event_(std::move(on_event)),
        builtins_(builtin_modules(context_)),
        bridge_(std::in_place, std::move(invoke_key), builtins_, modules_, own_commands,
                *context_.permissionChecker) {}

  void start() {
    automation_ = automation_switch_on();
    folder_ = data_folder_path(context_.config.identifier);
    // Before anything there is changed: the engine would replace storage it cannot open.
    if (const std::optional<StartRoom> room = start_room_shortfall(folder_)) {
      GCharPtr notice(g_markup_escape_text(start_room_notice(*room).c_str(), -1));
      show_error_dialog(notice.get());
      throw FatalError(start_room_error(folder_, *room));
    }
    // Before the engine has opened anything there.
    for (std::string& notice : check_data_folder(folder_)) notices_.add(std::move(notice));
    data_ = make_data_manager(context_.config.identifier);
    web_ = adopt(webkit_web_context_new_with_website_data_manager(data_.get()));
    scripts_ = adopt(webkit_user_content_manager_new());
    keep_cookies(web_.get(), context_.config.identifier);
    install_asset_scheme(web_.get(), *context_.assets);
    handle_downloads(web_.get());
    answer_storage_checks(web_.get(), data_folder_path(context_.config.identifier));
    bridge_->install(web_.get(), scripts_.get());
    if (automation_) enable_automation(web_.get(), context_.packageInfo, [this] { return view_for_automation(); });
    runtime_version_ = probe_();
    on_quit_signals([this] { request_quit(); });
    if (instance_) instance_->listen([this] { present_window(); });
    g_idle_add_once([](gpointer self) { static_cast<App*>(self)->on_ready(); }, this);
  }

  // The loop's result: a fatal error raised inside it, if any.
  std::exception_ptr run_loop() {
    gtk_main();
    return fatal_;
  }

 private:
  void on_ready() {
    if (ready_ || quitting_) return;
    ready_ = true;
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
    if (!runtime_version_) {
      show_missing_runtime_dialog();
      throw FatalError(std::string(texts::kSetupFailed) + std::string(texts::kRuntimeMissingError));
    }
    ViewSetup setup{web_.get(), scripts_.get(), automation_, &context_.defaultWindowIcon};
    WindowParts parts = create_window(window, setup);
    deliver_file_drops(parts.view);
    guard_navigation(parts.view);
    notices_.watch(parts.view);
    restart_ended_pages(parts.view, notices_, [this] { return quitting_; });
    bridge_->add_view(parts.view, window.label, window.label);
    views_.push_back(parts.view);
    windows_open_++;
    windows_.push_back(parts.window);
    // The close box, a close asked by the page or by automation: all take the quit path.
    g_signal_connect_swapped(parts.view, "close", G_CALLBACK(+[](App* self) { self->request_quit(); }), this);
    g_signal_connect_swapped(parts.window, "delete-event",
                             G_CALLBACK(+[](App* self) -> gboolean {
                               self->request_quit();
                               return TRUE;  // off the screen at once, destroyed once the page's writes are made
                             }), this);
    g_signal_connect(parts.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<App*>(self)->on_window_destroyed();
                     }), this);
    if (present_asked_) present_window();
  }

  WebKitWebView* first_view() const { return views_.empty() ? nullptr : views_.front(); }

  // A session may ask for the view before the loop has reported ready: the window is made then.
  WebKitWebView* view_for_automation() {
    on_ready();
    return first_view();
  }

  void present_window() {
    present_asked_ = windows_.empty();
    for (GtkWidget* window : windows_) gtk_window_present(GTK_WINDOW(window));
  }

  // Nothing refuses the quit; it only waits, bounded, for what the page still has to store.
  void request_quit() {
    if (quitting_) return;
    quitting_ = true;
    if (instance_) instance_->closing();
    // The window goes at once; the page writes behind it and the program ends once it has.
    for (GtkWidget* window : windows_) withdraw_window(window);
    g_timeout_add_once(kQuitLimitMs, [](gpointer self) {
      static_cast<App*>(self)->quit_unfinished(texts::kQuitLimitHit);
      gtk_main_quit();
    }, this);
    if (views_.empty()) {
      release_engine();
      return;
    }
    auto pending = std::make_shared<std::size_t>(views_.size());
    auto all_written = std::make_shared<bool>(true);
    // A copy: the last flush to end takes the windows, and the views with them.
    const std::vector<WebKitWebView*> views = views_;
    for (WebKitWebView* view : views) {
      auto flushed = [this, pending, all_written](bool written) {
        *all_written = *all_written && written;
        if (--*pending > 0) return;
        if (!*all_written) {
          quit_unfinished(texts::kPageWritesUnfinished);
          // A page stuck in its own work would hold the engine open to the very limit.
          for (WebKitWebView* page : views_) webkit_web_view_terminate_web_process(page);
        }
        destroy_windows();
      };
      // A page left after ending too often has no process that could still hold a write.
      if (page_given_up(view)) flushed(true);
      else flush_page(view, kPageStallMs, flushed);
    }
  }

  // Said once, and noted in the data folder for the next start to tell the user.
  void quit_unfinished(std::string_view line) {
    say(line);
    if (noted_unfinished_) return;
    noted_unfinished_ = true;
    note_unfinished_quit(folder_);
  }

  void destroy_windows() {
    std::vector<GtkWidget*> windows = windows_;
    for (GtkWidget* window : windows) gtk_widget_destroy(window);
  }

  void on_window_destroyed() {
    views_.clear();
    windows_.clear();
    if (--windows_open_ > 0) return;
    if (!quitting_) {
      quitting_ = true;
      if (instance_) instance_->closing();
    }
    on_event_(ShellEvent::exit_requested);
    release_engine();
  }

  // Releasing the context ends the engine's processes once they have written what they hold;
  // the loop ends when none is left.
  void release_engine() {
    scripts_.reset();
    web_.reset();
    data_.reset();
    bridge_.reset();
    g_timeout_add(kChildPollMs, [](gpointer) -> gboolean {
      if (has_running_children(getpid())) return G_SOURCE_CONTINUE;
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    }, nullptr);
  }

  SingleInstance* instance_;
  std::string folder_;
  PageNotices notices_;
  bool noted_unfinished_ = false;
  config::Context context_;
  const ModuleList& modules_;
  RuntimeProbe& probe_;
  EventCallback on_event_;
  ModuleList builtins_;
  // Ended with the engine: calls it holds open keep the engine's processes alive.
  std::optional<PageBridge> bridge_;
  bool automation_ = false;
  std::optional<std::string> runtime_version_;
  GObjectPtr<WebKitWebsiteDataManager> data_;
  GObjectPtr<WebKitWebContext> web_;
  GObjectPtr<WebKitUserContentManager> scripts_;
  std::vector<WebKitWebView*> views_;
  std::vector<GtkWidget*> windows_;
  int windows_open_ = 0;
  bool ready_ = false;
  bool quitting_ = false;
  bool present_asked_ = false;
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
  // A second start on the same data folder hands over to the first and ends here.
  std::unique_ptr<SingleInstance> instance;
  const std::string folder = data_folder_path(context.config.identifier);
  if (!folder.empty() && SingleInstance::claim(folder, instance) == SingleInstance::Claim::handed_over) {
    std::fflush(nullptr);
    _exit(0);
  }
  App app(std::move(context), *this, own_commands_, probe_, std::move(on_event), invoke_key_,
          instance.get());
  app.start();
  if (std::exception_ptr fatal = app.run_loop()) std::rethrow_exception(fatal);
  // Worker tasks still running are abandoned, not joined.
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace quillon::shell
