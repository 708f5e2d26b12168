// The window: one GtkWindow whose whole surface is a WebKitWebView on the
// client's index.html, the command channel (a script message handler with
// replies), events, window operations, the close flow and restart.
#include "shell/gtk/gtk_shell.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/data_folder.h"
#include "lib/errors.h"
#include "lib/json_writer.h"
#include "shell/gtk/parts.h"

namespace nivakha::shell::gtk {
namespace {

// The page says it has started its close-time work within this time, or the
// window closes without it (a page that has hung must not keep it open).
constexpr guint kCloseAnswerSeconds = 5;
// Close-time work (automatic backups of every organisation) may take this
// long before the window closes anyway.
constexpr guint kCloseWorkSeconds = 600;

// How long a restarted instance may take to leave its event loop.
constexpr guint kRestartGraceSeconds = 2;

// The page's name for the channel: window.webkit.messageHandlers.nivakha.
constexpr const char* kChannel = "nivakha";

class GtkShell final : public Shell {
 public:
  GtkShell(int argc, char** argv, bool automation, Options options)
      : argv_(argv, argv + argc), automation_(automation), options_(std::move(options)) {}
  ~GtkShell() override { alive_->store(false); }

  void run(MessageHandler& handler) override;
  void post(std::function<void()> task) override;
  void emit(const std::string& event, const std::string& payload_json) override;

  void minimise() override { gtk_window_iconify(window()); }
  void toggle_maximise() override {
    if (is_maximised()) {
      gtk_window_unmaximize(window());
    } else {
      gtk_window_maximize(window());
    }
  }
  bool is_maximised() override { return window_ != nullptr && gtk_window_is_maximized(window()); }
  std::string theme() override;
  void set_theme(const std::string& theme) override;
  void start_drag() override;
  void start_resize(const std::string& edge) override;
  void request_close() override;
  void hold_close() override;
  void finish_close() override;

  void open_file(const FileDialog& d, PathReply r) override {
    run_file_dialog(window(), GTK_FILE_CHOOSER_ACTION_OPEN, d, std::move(r));
  }
  void save_file(const FileDialog& d, PathReply r) override {
    run_file_dialog(window(), GTK_FILE_CHOOSER_ACTION_SAVE, d, std::move(r));
  }
  void choose_folder(const FileDialog& d, PathReply r) override {
    run_file_dialog(window(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, d, std::move(r));
  }
  std::string documents_folder() override { return gtk::documents_folder(); }
  void open_url(const std::string& url) override { gtk::open_url(window(), url); }
  void clipboard_write(const std::string& text) override { gtk::clipboard_write(text); }
  void clipboard_read(std::function<void(const std::string&)> reply) override { gtk::clipboard_read(std::move(reply)); }

  void print_window() override {
    if (view_ == nullptr) throw CommandError("no window");
    print_with_dialog(window(), view_);
  }
  void save_pdf(const std::filesystem::path& path, DoneReply done) override {
    if (view_ == nullptr) return done("no window");
    print_to_pdf(view_, path, std::move(done));
  }
  std::vector<std::string> print_fonts() override { return bundled_fonts(); }
  void restart() override;

 private:
  GtkWindow* window() { return GTK_WINDOW(window_); }
  void build_window();
  WebKitWebContext* make_context();
  void emit_resized();
  // Closes the window after seconds unless the page answers first.
  void close_after(guint seconds);
  void close_now();
  void end();

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer);

  std::vector<std::string> argv_;
  bool automation_;
  Options options_;
  MessageHandler* handler_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // False once the event loop is over: posted tasks and events are dropped.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);

  bool closing_ = false;        // close-requested was sent; waiting for the page
  bool close_allowed_ = false;  // the next delete-event closes the window
  guint close_timer_ = 0;

  int last_width_ = 0;
  int last_height_ = 0;
  bool last_maximised_ = false;
  std::string last_theme_;
  bool setting_theme_ = false;
};

std::string json_string(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

void GtkShell::post(std::function<void()> task) {
  struct Task {
    std::shared_ptr<std::atomic<bool>> alive;
    std::function<void()> run;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Task*>(data);
        if (t->alive->load()) t->run();
        return G_SOURCE_REMOVE;
      },
      new Task{alive_, std::move(task)}, [](gpointer data) { delete static_cast<Task*>(data); });
}

void GtkShell::emit(const std::string& event, const std::string& payload_json) {
  if (view_ == nullptr || !alive_->load()) return;
  // The page's bridge module installs this hook; before it has, events are
  // dropped (none is due before the page has asked for work).
  std::string script =
      "window.__nivakhaEvent && window.__nivakhaEvent(" + json_string(event) + ", " + payload_json + ");";
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

std::string GtkShell::theme() {
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  std::string theme_name = name != nullptr ? name : "";
  g_free(name);
  for (char& c : theme_name) c = g_ascii_tolower(c);
  bool dark = prefer_dark || theme_name.ends_with("-dark") || theme_name.ends_with(":dark");
  return dark ? "dark" : "light";
}

void GtkShell::set_theme(const std::string& theme) {
  // Our own change is not the desktop's: the page is not told about it.
  setting_theme_ = true;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", theme == "dark", nullptr);
  setting_theme_ = false;
  last_theme_ = this->theme();
}

namespace {

// Where the pointer is on the screen, or nullopt without one.
std::optional<std::pair<gint, gint>> pointer_position(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return std::nullopt;
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return std::pair{x, y};
}

}  // namespace

void GtkShell::start_drag() {
  if (window_ == nullptr) return;
  auto at = pointer_position(window_);
  if (!at) return;
  gtk_window_begin_move_drag(window(), GDK_BUTTON_PRIMARY, at->first, at->second, GDK_CURRENT_TIME);
}

void GtkShell::start_resize(const std::string& edge) {
  static const std::map<std::string, GdkWindowEdge, std::less<>> edges = {
      {"n", GDK_WINDOW_EDGE_NORTH},       {"s", GDK_WINDOW_EDGE_SOUTH},       {"e", GDK_WINDOW_EDGE_EAST},
      {"w", GDK_WINDOW_EDGE_WEST},        {"ne", GDK_WINDOW_EDGE_NORTH_EAST}, {"nw", GDK_WINDOW_EDGE_NORTH_WEST},
      {"se", GDK_WINDOW_EDGE_SOUTH_EAST}, {"sw", GDK_WINDOW_EDGE_SOUTH_WEST},
  };
  auto it = edges.find(edge);
  if (window_ == nullptr || it == edges.end()) return;
  auto at = pointer_position(window_);
  if (!at) return;
  gtk_window_begin_resize_drag(window(), it->second, GDK_BUTTON_PRIMARY, at->first, at->second, GDK_CURRENT_TIME);
}

void GtkShell::request_close() {
  if (closing_ || window_ == nullptr) return;
  closing_ = true;
  emit("close-requested", "null");
  close_after(kCloseAnswerSeconds);
}

void GtkShell::hold_close() {
  if (!closing_ || close_timer_ == 0) return;
  close_after(kCloseWorkSeconds);
}

void GtkShell::close_after(guint seconds) {
  if (close_timer_ != 0) g_source_remove(close_timer_);
  close_timer_ = g_timeout_add_seconds(
      seconds,
      [](gpointer self) -> gboolean {
        static_cast<GtkShell*>(self)->close_timer_ = 0;
        static_cast<GtkShell*>(self)->close_now();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkShell::finish_close() { close_now(); }

void GtkShell::close_now() {
  if (close_timer_ != 0) {
    g_source_remove(close_timer_);
    close_timer_ = 0;
  }
  if (close_allowed_) return;
  close_allowed_ = true;
  // Not from inside a message of the web view that is about to go.
  g_idle_add_once(
      [](gpointer self) {
        auto* shell = static_cast<GtkShell*>(self);
        if (shell->window_ != nullptr) gtk_window_close(shell->window());
      },
      this);
}

void GtkShell::end() {
  alive_->store(false);
  if (gtk_main_level() > 0) gtk_main_quit();  // the window may go after the loop has ended
}

void GtkShell::restart() {
  // A fresh instance with the same arguments; /proc/self/exe is resolved now
  // so that the child runs this program's file.
  GError* error = nullptr;
  gchar* exe = g_file_read_link("/proc/self/exe", &error);
  if (exe == nullptr) {
    std::string message = error->message;
    g_clear_error(&error);
    throw CommandError(message);
  }
  std::vector<char*> args;
  args.push_back(exe);
  for (size_t i = 1; i < argv_.size(); ++i) args.push_back(argv_[i].data());
  args.push_back(nullptr);
  gboolean started = g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
  g_free(exe);
  if (!started) {
    std::string message = error->message;
    g_clear_error(&error);
    throw CommandError(message);
  }
  // This instance answers nothing more and closes without asking the page.
  end();
  // A dialog's own loop (the print dialog) would hold the event loop, and so
  // this instance, until the user closed it; this timer runs only then.
  g_timeout_add_seconds(
      kRestartGraceSeconds, [](gpointer) -> gboolean { std::_Exit(0); }, nullptr);
}

gboolean GtkShell::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                              gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  std::string command;
  std::string args = "{}";
  if (jsc_value_is_object(value)) {
    JSCValue* cmd = jsc_value_object_get_property(value, "cmd");
    if (jsc_value_is_string(cmd)) {
      gchar* s = jsc_value_to_string(cmd);
      command = s;
      g_free(s);
    }
    g_object_unref(cmd);
    JSCValue* a = jsc_value_object_get_property(value, "args");
    if (!jsc_value_is_undefined(a) && !jsc_value_is_null(a)) {
      gchar* text = jsc_value_to_json(a, 0);
      args = text != nullptr ? text : "";  // not serialisable: the command reports bad arguments
      g_free(text);
    }
    g_object_unref(a);
  }
  if (command.empty() || self->handler_ == nullptr) {
    webkit_script_message_reply_return_error_message(reply, "a message is an object {cmd, args}");
    return TRUE;
  }
  JSCContext* context = jsc_value_get_context(value);
  g_object_ref(context);
  webkit_script_message_reply_ref(reply);
  // Results travel as JSON text and are parsed in the page: one string is
  // far cheaper to hand over than a tree of values for large row sets. The
  // page's string is made from the text's bytes as they are (no scan for the
  // end of a text of many megabytes).
  self->handler_->on_command(command, args, [context, reply](bool ok, const std::string& text) {
    if (ok) {
      GBytes* bytes = g_bytes_new_static(text.data(), text.size());
      JSCValue* result = jsc_value_new_string_from_bytes(context, bytes);
      g_bytes_unref(bytes);
      webkit_script_message_reply_return_value(reply, result);
      g_object_unref(result);
    } else {
      webkit_script_message_reply_return_error_message(reply, text.c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  return TRUE;
}

// The window shows the client and nothing else: navigation elsewhere and new
// windows are refused (a web address goes to the browser through
// shell_open_url).
gboolean GtkShell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view u = uri != nullptr ? uri : "";
    if (!is_app_uri(uri) && u != "about:blank" && u != "about:srcdoc") {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

namespace {

// WebKit's own memory limit for a web process is 3 GB on any machine, and from half of it on it
// frees memory on the page's own thread, again every half minute while the page stays above. The
// page holds the year's books in view and, while a report prints, every page of it laid out at
// once: a whole year's cash book of a large trust takes well over that, and the window stopped
// answering for minutes after such a print. The limit is the machine's memory instead, never
// less than WebKit's own, so that its memory policies start at the same share of the machine.
constexpr std::uint64_t kWebKitMemoryLimitMb = 3072;

guint web_memory_limit_mb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  const std::uint64_t machine_mb =
      pages > 0 && page_size > 0
          ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size) / (1024 * 1024)
          : 0;
  return static_cast<guint>(std::clamp<std::uint64_t>(machine_mb, kWebKitMemoryLimitMb, G_MAXUINT));
}

}  // namespace

WebKitWebContext* GtkShell::make_context() {
  WebKitWebsiteDataManager* manager = nullptr;
  if (options_.web_data_folder) {
    std::string data = options_.web_data_folder->string();
    std::string cache = (*options_.web_data_folder / "cache").string();
    manager = webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                              cache.c_str(), nullptr);
  } else {
    manager = webkit_website_data_manager_new_ephemeral();
  }
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, web_memory_limit_mb());
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                  "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  g_object_unref(manager);
  register_app_scheme(context);
#ifdef NIVAKHA_TEST_BUILD
  if (automation_) {
    // Test builds only: WebKitWebDriver drives this window.
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer s) -> WebKitWebView* {
                                          return static_cast<GtkShell*>(s)->view_;
                                        }),
                                        self);
                     }),
                     this);
  }
#endif
  return context;
}

void GtkShell::build_window() {
  WebKitWebContext* context = make_context();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                   G_CALLBACK(on_message), this);
  WebKitSettings* settings =
      webkit_settings_new_with_settings("print-backgrounds", TRUE, "javascript-can-access-clipboard", TRUE, nullptr);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "settings", settings, "is-controlled-by-automation", automation_, nullptr));
  g_object_unref(context);
  g_object_unref(content);
  g_object_unref(settings);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(window(), kWindowTitle);
  gtk_window_set_default_size(window(), kInitialWidth, kInitialHeight);
  GdkGeometry hints{};
  hints.min_width = kMinimumWidth;
  hints.min_height = kMinimumHeight;
  gtk_window_set_geometry_hints(window(), nullptr, &hints, GDK_HINT_MIN_SIZE);
  // The page draws the title bar and the resize edges (start_drag,
  // start_resize): the desktop draws no frame.
  gtk_window_set_decorated(window(), FALSE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     auto* shell = static_cast<GtkShell*>(self);
                     if (shell->close_allowed_) return FALSE;
                     shell->request_close();
                     return TRUE;
                   }),
                   this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* shell = static_cast<GtkShell*>(self);
                     shell->window_ = nullptr;
                     shell->view_ = nullptr;
                     shell->end();
                   }),
                   this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<GtkShell*>(self)->emit_resized();
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<GtkShell*>(self)->emit_resized();
                     return FALSE;
                   }),
                   this);
  auto theme_changed = +[](GObject*, GParamSpec*, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (shell->setting_theme_) return;
    std::string now = shell->theme();
    if (now == shell->last_theme_) return;
    shell->last_theme_ = now;
    shell->emit("theme-changed", json_string(now));
  };
  last_theme_ = theme();
  g_signal_connect(gtk_settings_get_default(), "notify::gtk-theme-name", G_CALLBACK(theme_changed), this);
  g_signal_connect(gtk_settings_get_default(), "notify::gtk-application-prefer-dark-theme", G_CALLBACK(theme_changed),
                   this);

  webkit_web_view_load_uri(view_, kStartUri);
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkShell::emit_resized() {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window(), &width, &height);
  bool maximised = is_maximised();
  if (width == last_width_ && height == last_height_ && maximised == last_maximised_) return;
  last_width_ = width;
  last_height_ = height;
  last_maximised_ = maximised;
  emit("resized", "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                      ",\"maximised\":" + (maximised ? "true" : "false") + "}");
}

void GtkShell::run(MessageHandler& handler) {
  handler_ = &handler;
  build_window();
  gtk_main();
  alive_->store(false);
  if (window_ != nullptr) gtk_widget_destroy(window_);
  handler_ = nullptr;
}

}  // namespace

std::unique_ptr<Shell> create(int argc, char** argv, const Options& options) {
  bool automation = false;
#ifdef NIVAKHA_TEST_BUILD
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") automation = true;
  }
#endif
  // The application id names the window (its X class, its Wayland app id)
  // as the desktop entry in.orvalis.vahro.desktop does, so the dock puts the
  // window under the entry, with the icon of the same name.
  g_set_prgname(kAppIdentifier);
  // The name people read where GTK names the program (recent files, print jobs).
  g_set_application_name(kWindowTitle);
  // GTK is given no arguments: the program's one option, --version, has been
  // answered before GTK starts (app/main.cpp).
  gtk_init(nullptr, nullptr);
  gtk_window_set_default_icon_name(kAppIdentifier);
  return std::make_unique<GtkShell>(argc, argv, automation, options);
}

}  // namespace nivakha::shell::gtk
