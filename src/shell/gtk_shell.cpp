// The GTK 3 + WebKitGTK 4.1 implementation of the window shell: window
// "main", its web view, the interface scheme, the asset protocol, the bridge's
// two transports, navigation rules, the save dialog and the main-loop hop.
// GTK and WebKit headers are included only in this file.
//
// Threading: everything here runs on the main thread except post_to_main(),
// which any thread may call.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "db/path.h"
#include "shell/asset_server.h"
#include "shell/bridge.h"
#include "shell/shell.h"

namespace qt::shell {
namespace {

constexpr const char* kMessageHandler = "quorvel";
constexpr const char* kBridgeKeyGlobal = "__quorvelBridgeKey";
constexpr std::string_view kInvokePath = "/.bridge/invoke";
constexpr const char* kInvokeHeader = "Quorvel-Invoke";
constexpr const char* kAutomationBrowserName = "quorvel-tindlewick";
constexpr auto kCloseGrace = std::chrono::seconds(5);
constexpr auto kCloseSettle = std::chrono::milliseconds(300);
// How long the page may take to store its unsaved text before the window closes anyway.
constexpr int kPageFlushMs = 3'000;
constexpr int kPageFlushGraceMs = 4'000;

struct Shell {
  AppContext context;
  ShellBuilder builder;
  ShellOptions options;
  std::unique_ptr<Scopes> scopes;
  std::unique_ptr<Bridge> bridge;
  std::string page_origin_prefix;  // "quorvel://localhost/"
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool fullscreen = false;
  bool close_requested = false;
  bool unload_started = false;
  bool closing = false;
  std::chrono::steady_clock::time_point close_started;
};

template <class T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

std::string random_key() {
  std::random_device random;
  std::string key;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) key += kHex[random() % 16];
  return key;
}

void post_to_main(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool is_own_page(const Shell& shell, const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(shell.page_origin_prefix);
}

Caller caller_of(const Shell& shell, WebKitWebView* view) {
  Caller caller;
  bool main_view = view == shell.view;
  caller.window_label = main_view ? main_window(shell.context).label : "";
  caller.webview_label = caller.window_label;
  const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  caller.page_url = uri != nullptr ? uri : "";
  caller.local_origin = main_view && is_own_page(shell, uri);
  return caller;
}

// --- scheme answers ---------------------------------------------------------

void finish(WebKitURISchemeRequest* request, AssetAnswer answer) {
  auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
  auto length = static_cast<gint64>(body->size());
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // Scripts only see the type when it is in the headers too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::optional<std::vector<std::uint8_t>> read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return std::nullopt;
  std::vector<std::uint8_t> body;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    gssize read = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    body.insert(body.end(), buffer, buffer + read);
  }
  g_object_unref(stream);
  return body;
}

// A call that carries raw bytes: POST to the interface origin, the JSON text
// percent-encoded in a header, the bytes as the body.
void answer_invoke_post(Shell& shell, WebKitURISchemeRequest* request) {
  BridgeCall call;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* encoded = headers != nullptr ? soup_message_headers_get_one(headers, kInvokeHeader) : nullptr;
  call.message = encoded != nullptr ? percent_decode(encoded) : "";
  call.body = read_body(request);
  if (!call.body) call.body = std::vector<std::uint8_t>();
  call.caller = caller_of(shell, webkit_uri_scheme_request_get_web_view(request));
  g_object_ref(request);
  shell.bridge->handle(std::move(call), [request](std::string envelope) {
    AssetAnswer answer;
    answer.content_type = "application/json";
    answer.body.assign(envelope.begin(), envelope.end());
    finish(request, std::move(answer));
    g_object_unref(request);
  });
}

void on_interface_request(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (method != nullptr && std::string_view(method) == "POST" && path != nullptr && std::string_view(path) == kInvokePath) {
    answer_invoke_post(shell, request);
    return;
  }
  finish(request, answer_interface_request(shell.context.assets, webkit_uri_scheme_request_get_uri(request)));
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  finish(request, answer_file_request(*shell.scopes, webkit_uri_scheme_request_get_uri(request)));
}

// --- the message transport --------------------------------------------------

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  BridgeCall call;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    call.message = text;
    g_free(text);
  }
  call.caller = caller_of(shell, shell.view);
  webkit_script_message_reply_ref(reply);
  JSCContext* context = static_cast<JSCContext*>(g_object_ref(jsc_value_get_context(value)));
  shell.bridge->handle(std::move(call), [reply, context](std::string envelope) {
    GObjectPtr<JSCValue> answer(jsc_value_new_string(context, envelope.c_str()));
    webkit_script_message_reply_return_value(reply, answer.get());
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  return TRUE;
}

// --- navigation -------------------------------------------------------------

bool is_web_link(std::string_view uri) { return uri.starts_with("http://") || uri.starts_with("https://"); }

void open_in_browser(Shell& shell, const char* uri) {
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(GTK_WINDOW(shell.window), uri, GDK_CURRENT_TIME, &error)) g_clear_error(&error);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view target = uri != nullptr ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (is_own_page(shell, uri) || target == "about:blank" || target == "about:srcdoc")) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Everything else stays out of the window: web links open in the system
  // browser when the author clicked them, other targets not at all.
  bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                 webkit_navigation_action_is_user_gesture(action);
  if (is_web_link(target) && clicked) open_in_browser(shell, uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_create_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// --- closing ----------------------------------------------------------------

// Waits (bounded) for calls in flight, such as the last save the page sends
// while it unloads, then ends the loop. That save can reach us just after the
// view reports "close", so the view stays alive (hidden) for a short while.
gboolean quit_when_idle(gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  auto now = std::chrono::steady_clock::now();
  bool settled = now >= shell.close_started + kCloseSettle && shell.bridge->in_flight() == 0;
  if (!settled && now < shell.close_started + kCloseGrace) return G_SOURCE_CONTINUE;
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
  shell.window = nullptr;
  shell.view = nullptr;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

void on_view_close(WebKitWebView*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.closing) return;
  shell.closing = true;
  shell.close_started = std::chrono::steady_clock::now();
  if (shell.close_requested) {
    gtk_widget_hide(shell.window);
  } else {
    // Closed from outside (WebDriver): the page is gone at once, without
    // unload handlers; only calls already running are waited for.
    gtk_widget_destroy(shell.window);
    shell.window = nullptr;
    shell.view = nullptr;
  }
  g_timeout_add(20, quit_when_idle, &shell);
}

// Lets the page run its unload handlers; the view's "close" follows. Runs once.
void start_unload(Shell& shell) {
  if (shell.unload_started || shell.view == nullptr) return;
  shell.unload_started = true;
  webkit_web_view_try_close(shell.view);
}

void on_page_flushed(GObject* view, GAsyncResult* result, gpointer data) {
  // Whatever the page answered (or a failure of the call itself), closing goes on.
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr) g_object_unref(value);
  start_unload(*static_cast<Shell*>(data));
}

gboolean on_page_flush_overdue(gpointer data) {
  start_unload(*static_cast<Shell*>(data));
  return G_SOURCE_REMOVE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  // A second request while the page has not let go (or while calls are still
  // finishing) ends at once.
  if (shell.close_requested || shell.closing) {
    gtk_main_quit();
    return TRUE;
  }
  shell.close_requested = true;
  // First the page stores what the author typed last, through its own save
  // queue so it lands after any save already in flight; then it unloads. A page
  // that does not answer in time is closed anyway.
  static const char kFlush[] =
      "return typeof window.__quorvelFlushPendingSaves === 'function'"
      " ? await window.__quorvelFlushPendingSaves(timeout) : true;";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "timeout", "i", kPageFlushMs);
  webkit_web_view_call_async_javascript_function(shell.view, kFlush, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, on_page_flushed, &shell);
  g_timeout_add(kPageFlushGraceMs, on_page_flush_overdue, &shell);
  return TRUE;
}

gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  bool control = (event->state & gtk_accelerator_get_default_mod_mask()) == GDK_CONTROL_MASK;
  guint key = gdk_keyval_to_lower(event->keyval);
  if (control && (key == GDK_KEY_q || key == GDK_KEY_w)) {
    gtk_window_close(GTK_WINDOW(window));
    return TRUE;
  }
  if (event->keyval == GDK_KEY_F11) {
    if (shell.fullscreen) {
      gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
      gtk_window_fullscreen(GTK_WINDOW(window));
    }
    return TRUE;
  }
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  static_cast<Shell*>(data)->fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

// --- the save dialog ---------------------------------------------------------

void show_save_dialog(Shell& shell, SaveDialogRequest request, std::function<void(std::optional<std::string>)> done) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Save File", GTK_WINDOW(shell.window), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  std::filesystem::path default_path(request.default_path);
  if (default_path.has_parent_path() && default_path.is_absolute()) {
    gtk_file_chooser_set_current_folder(chooser, default_path.parent_path().c_str());
  } else if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
    gtk_file_chooser_set_current_folder(chooser, documents);
  }
  if (default_path.has_filename()) gtk_file_chooser_set_current_name(chooser, default_path.filename().c_str());
  for (const FileFilter& filter : request.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      std::string upper = extension;
      for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
      gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
      gtk_file_filter_add_pattern(gtk_filter, ("*." + upper).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
                     auto* done = static_cast<std::function<void(std::optional<std::string>)>*>(data);
                     std::optional<std::string> chosen;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
                         chosen = file;
                         g_free(file);
                       }
                     }
                     gtk_widget_destroy(GTK_WIDGET(dialog));
                     (*done)(chosen);
                     delete done;
                   }),
                   pending);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_widget_show(dialog);
}

// --- automation ---------------------------------------------------------------

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationBrowserName);
  const SemanticVersion& version = shell.context.package.version;
  webkit_application_info_set_version(info, version.major, version.minor, version.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), &shell);
}

// --- window "main" ------------------------------------------------------------

WebKitWebContext* make_web_context(Shell& shell) {
  std::string data_dir = (shell.scopes->app_data_dir() / "webview").string();
  std::string cache_dir = (std::filesystem::path(g_get_user_cache_dir()) / kAppIdentifier).string();
  GObjectPtr<WebKitWebsiteDataManager> manager(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.c_str(), "base-cache-directory",
                   cache_dir.c_str(), nullptr)));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager.get());
  std::string interface_scheme(kInterfaceScheme);
  std::string asset_scheme(kAssetScheme);
  webkit_web_context_register_uri_scheme(context, interface_scheme.c_str(), on_interface_request, &shell, nullptr);
  webkit_web_context_register_uri_scheme(context, asset_scheme.c_str(), on_asset_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const std::string& scheme : {interface_scheme, asset_scheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
  if (shell.options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
  }
  return context;
}

WebKitUserContentManager* make_content_manager(Shell& shell, const std::string& key) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandler, nullptr);
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_script_message), &shell);
  // The key goes to the top frame of our own pages only; nested frames and
  // other origins never see it, so they cannot call the bridge.
  std::string source = "Object.defineProperty(window, \"" + std::string(kBridgeKeyGlobal) + "\", {value: \"" + key +
                       "\", enumerable: false, writable: false, configurable: false});";
  std::string allowed = shell.page_origin_prefix + "*";
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  return manager;
}

void create_main_window(Shell& shell, const std::string& key) {
  const WindowConfig& config = main_window(shell.context);
  GObjectPtr<WebKitWebContext> context(make_web_context(shell));
  GObjectPtr<WebKitUserContentManager> content(make_content_manager(shell, key));
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                            content.get(), "is-controlled-by-automation",
                                            shell.options.automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
  webkit_settings_set_enable_developer_extras(settings, config.devtools ? TRUE : FALSE);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "create", G_CALLBACK(on_create_web_view), &shell);
  g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);

  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell.window);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<gint>(config.width), static_cast<gint>(config.height));
  GdkGeometry hints{};
  hints.min_width = static_cast<gint>(config.min_width);
  hints.min_height = static_cast<gint>(config.min_height);
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, config.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, config.decorations ? TRUE : FALSE);
  gtk_window_set_accept_focus(window, config.focus ? TRUE : FALSE);
  const WindowIcon& icon = shell.context.default_window_icon;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               static_cast<int>(icon.width), static_cast<int>(icon.height),
                                               static_cast<int>(icon.width * 4), nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), &shell);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), &shell);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &shell);
  if (config.visible) gtk_widget_show_all(shell.window);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
  // "index.html" opens as the scheme's bare origin, which serves the page.
  webkit_web_view_load_uri(shell.view, shell.page_origin_prefix.c_str());
}

std::unique_ptr<Scopes> make_scopes(const AppContext& context) {
  std::optional<std::filesystem::path> data_dir = resolve_app_data_dir();
  // Without a data directory nothing is in scope (start-up stops anyway).
  if (!data_dir) return std::make_unique<Scopes>(std::filesystem::path(), std::vector<PathPattern>{},
                                                 std::vector<PathPattern>{});
  std::filesystem::path app_data = canonical_path(*data_dir);
  std::vector<PathPattern> fs_allowed, asset_allowed;
  if (const ScopeRecord* scope = context.authority.global_scope("fs")) {
    for (const ScopeValue& value : scope->allow) {
      if (!value.is_object() || !value.contains("path") || !value["path"].is_string()) continue;
      auto pattern = PathPattern::compile(value["path"].get<std::string>(), app_data);
      if (pattern) fs_allowed.push_back(std::move(*pattern));
    }
  }
  for (const std::string& text : context.config.security.asset_scope) {
    auto pattern = PathPattern::compile(text, app_data);
    if (pattern) asset_allowed.push_back(std::move(*pattern));
  }
  return std::make_unique<Scopes>(app_data, std::move(fs_allowed), std::move(asset_allowed));
}

}  // namespace

Result<void> run_shell(ShellBuilder builder, AppContext context, ShellOptions options, int& argc, char**& argv) {
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    return make_error(std::string("failed to open the display ") + (display != nullptr ? display : "(DISPLAY is not set)"));
  }
  // The shell lives until the process ends.
  auto* shell = new Shell{std::move(context), std::move(builder), options, nullptr, nullptr, "", nullptr, nullptr,
                          false, false, false, false, {}};
  shell->page_origin_prefix = std::string(kInterfaceOrigin) + "/";
  shell->scopes = make_scopes(shell->context);
  std::string key = random_key();
  BridgeHooks hooks;
  hooks.post_to_main = post_to_main;
  hooks.save_dialog = [shell](SaveDialogRequest request, std::function<void(std::optional<std::string>)> done) {
    show_save_dialog(*shell, std::move(request), std::move(done));
  };
  std::set<std::string> plugins(shell->builder.plugins.begin(), shell->builder.plugins.end());
  shell->bridge = std::make_unique<Bridge>(shell->context, *shell->scopes, std::move(hooks), key, std::move(plugins));

  struct FirstTurn {
    Shell* shell;
    std::string key;
  };
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        auto* turn = static_cast<FirstTurn*>(data);
        create_main_window(*turn->shell, turn->key);
        // Commands wait on the main thread until the hook has opened the pool.
        if (turn->shell->builder.setup_hook) turn->shell->builder.setup_hook();
        return G_SOURCE_REMOVE;
      },
      new FirstTurn{shell, key}, [](gpointer data) { delete static_cast<FirstTurn*>(data); });
  gtk_main();
  return {};
}

}  // namespace qt::shell
