// The GTK 3 + WebKitGTK 4.1 implementation of the window shell: window
// "main", its web view, the interface scheme, the asset protocol, the bridge's
// two transports, navigation rules, the save dialog and the main-loop hop.
// GTK and WebKit headers are included only in this file.
//
// Threading: everything here runs on the main thread except post_to_main(),
// which any thread may call.
#include <gtk/gtk.h>
#include <malloc.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>

#include "db/path.h"
#include "lib/envelope.h"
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
// How long the page may take to store its unsaved text. Longer than the
// database's 5 s wait for a lock, so a save held up by one answers with its
// own failure, which the author is then told of. A page that has not answered
// a second later is closed as if it had stored everything.
constexpr int kPageFlushMs = 7'000;
constexpr int kPageFlushGraceMs = 8'000;
// How long after the page's first load the start-up's freed memory is given back.
constexpr guint kStartupTrimSeconds = 2;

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
  CloseSequence close;
  guint flush_timer = 0;  // the bound on the page's answer to the flush at close
};

// One counted reference, taken or adopted, given back when the holder goes.
// Copies hold their own reference, so it can ride in a std::function.
template <class T, void (*Ref)(T*), void (*Unref)(T*)>
class Counted {
 public:
  Counted() = default;
  static Counted adopt(T* object) {
    Counted counted;
    counted.object_ = object;
    return counted;
  }
  static Counted retain(T* object) {
    if (object != nullptr) Ref(object);
    return adopt(object);
  }
  Counted(const Counted& other) : object_(other.object_) {
    if (object_ != nullptr) Ref(object_);
  }
  Counted(Counted&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Counted& operator=(Counted other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Counted() {
    if (object_ != nullptr) Unref(object_);
  }
  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

template <class T>
void ref_object(T* object) {
  g_object_ref(object);
}
template <class T>
void unref_object(T* object) {
  g_object_unref(object);
}
template <class T>
using GObjectPtr = Counted<T, ref_object<T>, unref_object<T>>;

void ref_reply(WebKitScriptMessageReply* reply) { webkit_script_message_reply_ref(reply); }
using ScriptReplyPtr = Counted<WebKitScriptMessageReply, ref_reply, webkit_script_message_reply_unref>;
void ref_bytes(GBytes* bytes) { g_bytes_ref(bytes); }
using BytesPtr = Counted<GBytes, ref_bytes, g_bytes_unref>;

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
  BytesPtr bytes = BytesPtr::adopt(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, body));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // Scripts only see the type when it is in the headers too.
  // The response takes over the headers' reference.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::optional<std::vector<std::uint8_t>> read_body(WebKitURISchemeRequest* request) {
  // The body stream is ours to release, on the error path too.
  auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (stream.get() == nullptr) return std::nullopt;
  std::vector<std::uint8_t> body;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    gssize read = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr);
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    body.insert(body.end(), buffer, buffer + read);
  }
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
  auto held = GObjectPtr<WebKitURISchemeRequest>::retain(request);
  shell.bridge->handle(std::move(call), [held](std::string envelope) {
    AssetAnswer answer;
    answer.content_type = "application/json";
    answer.body.assign(envelope.begin(), envelope.end());
    finish(held.get(), std::move(answer));
  });
}

void on_interface_request(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (method != nullptr && std::string_view(method) == "POST" && path != nullptr &&
      std::string_view(path) == kInvokePath) {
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

// A reply as the page's value. The text goes in its all-ASCII form unless
// that is the wider one: the web view then keeps it one byte a character,
// where a single other character would widen the whole string to two bytes
// each on every copy. And from counted bytes, which JSC reads several times
// faster than a NUL-ended text.
void return_text(WebKitScriptMessageReply* reply, JSCContext* context, std::string text) {
  auto* owned = new std::string(narrower_as_ascii(text) ? ascii_json_text(std::move(text)) : std::move(text));
  BytesPtr bytes = BytesPtr::adopt(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
  auto answer = GObjectPtr<JSCValue>::adopt(jsc_value_new_string_from_bytes(context, bytes.get()));
  webkit_script_message_reply_return_value(reply, answer.get());
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  BridgeCall call;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    call.message = text;
    g_free(text);
  }
  call.caller = caller_of(shell, shell.view);
  auto held_reply = ScriptReplyPtr::retain(reply);
  auto context = GObjectPtr<JSCContext>::retain(jsc_value_get_context(value));
  shell.bridge->handle(std::move(call), [held_reply, context](std::string envelope) {
    return_text(held_reply.get(), context.get(), std::move(envelope));
  });
  return TRUE;
}

#ifdef QUORVEL_BRIDGE_ECHO
// Only in the bridge benchmark's build of the window: a second handler that
// answers the text it is sent, through the same message transport and value
// conversions as the bridge, and nothing else. The app never has it.
gboolean on_echo_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  char* text = jsc_value_to_string(value);
  std::string message = text;
  g_free(text);
  return_text(reply, jsc_value_get_context(value), std::move(message));
  return TRUE;
}
#endif

// --- navigation -------------------------------------------------------------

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
  bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                 webkit_navigation_action_is_user_gesture(action);
  NavigationVerdict verdict = decide_navigation(uri != nullptr ? uri : "", shell.page_origin_prefix,
                                                type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION, clicked);
  if (verdict == NavigationVerdict::stay) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (verdict == NavigationVerdict::open_in_browser) open_in_browser(shell, uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_create_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// --- idle memory -------------------------------------------------------------

// Starting leaves freed memory behind in the allocator's arenas (the toolkit's and the web view's
// set-up, the first replies built on the worker threads), which the window would then hold for as
// long as it sits idle. It is handed back once, when the first page has long loaded.
gboolean trim_after_start(gpointer) {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  static bool trimmed = false;  // a reload later has nothing of the start left to give back
  if (event != WEBKIT_LOAD_FINISHED || trimmed) return;
  trimmed = true;
  g_timeout_add_seconds(kStartupTrimSeconds, trim_after_start, nullptr);
}

// --- closing ----------------------------------------------------------------

// Waits (bounded) for calls in flight, such as the last save the page sends
// while it unloads, then ends the loop. That save can reach us just after the
// view reports "close", so the view stays alive (hidden) for a short while.
gboolean quit_when_idle(gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (!shell.close.may_quit(std::chrono::steady_clock::now(), shell.bridge->in_flight())) return G_SOURCE_CONTINUE;
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
  shell.window = nullptr;
  shell.view = nullptr;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

void on_view_close(WebKitWebView*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  switch (shell.close.view_closed(std::chrono::steady_clock::now())) {
    case CloseSequence::OnClose::ignore:
      return;
    case CloseSequence::OnClose::hide_window:
      gtk_widget_hide(shell.window);
      break;
    case CloseSequence::OnClose::destroy_window:
      // Closed from outside (WebDriver): the page is gone at once, without
      // unload handlers; only calls already running are waited for.
      gtk_widget_destroy(shell.window);
      shell.window = nullptr;
      shell.view = nullptr;
      break;
  }
  g_timeout_add(20, quit_when_idle, &shell);
}

void carry_out(Shell& shell, CloseSequence::Step step);

void on_page_flushed(GObject* view, GAsyncResult* result, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  auto value = GObjectPtr<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
  if (shell.flush_timer != 0) g_source_remove(shell.flush_timer);
  shell.flush_timer = 0;
  // Only a plain true or false is an answer; a failed call counts as none.
  auto answer = CloseSequence::Flush::none;
  if (value.get() != nullptr && jsc_value_is_boolean(value.get())) {
    answer = jsc_value_to_boolean(value.get()) ? CloseSequence::Flush::saved : CloseSequence::Flush::failed;
  }
  carry_out(shell, shell.close.page_flushed(answer));
}

gboolean on_page_flush_overdue(gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  shell.flush_timer = 0;
  carry_out(shell, shell.close.page_flushed(CloseSequence::Flush::none));
  return G_SOURCE_REMOVE;
}

// The page stores what the author typed last, through its own save queue so
// it lands after any save already in flight, and answers whether all of it
// was stored. A page without the function has nothing to store.
void flush_page(Shell& shell) {
  static const char kFlush[] =
      "return typeof window.__quorvelFlushPendingSaves === 'function'"
      " ? await window.__quorvelFlushPendingSaves(timeout) : true;";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "timeout", "i", kPageFlushMs);
  webkit_web_view_call_async_javascript_function(shell.view, kFlush, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, on_page_flushed, &shell);
  shell.flush_timer = g_timeout_add(kPageFlushGraceMs, on_page_flush_overdue, &shell);
}

void on_author_chose(GObject* view, GAsyncResult* result, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  auto value = GObjectPtr<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
  auto choice = CloseSequence::Choice::none;
  if (value.get() != nullptr && jsc_value_is_string(value.get())) {
    char* text = jsc_value_to_string(value.get());
    std::string_view chosen(text);
    if (chosen == "retry") choice = CloseSequence::Choice::retry;
    if (chosen == "close") choice = CloseSequence::Choice::close_anyway;
    g_free(text);
  }
  carry_out(shell, shell.close.author_chose(choice));
}

// The page shows its question and answers once the author has chosen; that
// may take as long as the author likes, so it has no time limit.
void ask_author(Shell& shell) {
  static const char kAsk[] =
      "return typeof window.__quorvelAskBeforeClose === 'function'"
      " ? await window.__quorvelAskBeforeClose() : 'close';";
  webkit_web_view_call_async_javascript_function(shell.view, kAsk, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_author_chose, &shell);
}

void carry_out(Shell& shell, CloseSequence::Step step) {
  if (shell.view == nullptr && step != CloseSequence::Step::quit_now) return;
  switch (step) {
    case CloseSequence::Step::none:
      return;
    case CloseSequence::Step::flush_page:
      flush_page(shell);
      return;
    case CloseSequence::Step::ask_author:
      ask_author(shell);
      return;
    case CloseSequence::Step::unload:
      // The page runs its unload handlers; the view's "close" follows.
      webkit_web_view_try_close(shell.view);
      return;
    case CloseSequence::Step::quit_now:
      gtk_main_quit();
      return;
  }
}

// Ctrl+Q, Ctrl+W and the window manager's close all arrive here.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  carry_out(shell, shell.close.close_requested());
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

void show_save_dialog(Shell& shell, const SaveDialogRequest& request,
                      std::function<void(std::optional<std::string>)> done) {
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("Save File", GTK_WINDOW(shell.window), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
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
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                               data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr)));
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
#ifdef QUORVEL_BRIDGE_ECHO
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "echo", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::echo", G_CALLBACK(on_echo_message), nullptr);
#endif
  // The key goes to the top frame of our own pages only; nested frames and
  // other origins never see it, so they cannot call the bridge.
  std::string source = "Object.defineProperty(window, \"" + std::string(kBridgeKeyGlobal) + "\", {value: \"" + key +
                       "\", enumerable: false, writable: false, configurable: false});";
  std::string allowed = shell.page_origin_prefix + "*";
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  return manager;
}

void create_main_window(Shell& shell, const std::string& key) {
  const WindowConfig& config = main_window(shell.context);
  auto context = GObjectPtr<WebKitWebContext>::adopt(make_web_context(shell));
  auto content = GObjectPtr<WebKitUserContentManager>::adopt(make_content_manager(shell, key));
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                            content.get(), "is-controlled-by-automation",
                                            shell.options.automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
  webkit_settings_set_enable_developer_extras(settings, config.devtools ? TRUE : FALSE);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "create", G_CALLBACK(on_create_web_view), &shell);
  g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), nullptr);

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
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                               static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
  gtk_window_set_default_icon(pixbuf.get());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), &shell);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), &shell);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &shell);
  if (config.visible) gtk_widget_show_all(shell.window);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
  // "index.html" opens as the scheme's bare origin, which serves the page.
  webkit_web_view_load_uri(shell.view, shell.page_origin_prefix.c_str());
}

}  // namespace

Result<void> run_shell(ShellBuilder builder, AppContext context, ShellOptions options, int& argc, char**& argv) {
  // Without a GPU the web view's GPU painting runs on a software GL: every new
  // kind of shape (the home page's SVG icons) has its shaders compiled on the
  // first paint, and its buffers cost tens of MB. Its CPU painting draws the
  // same page without either. The web processes read this at their start; a
  // value the user set wins.
  if (lacks_render_node("/dev/dri")) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    return make_error(std::string("failed to open the display ") +
                      (display != nullptr ? display : "(DISPLAY is not set)"));
  }
  // At medium or full hinting (what the window gets here without a desktop's settings) the web view
  // rounds every glyph's advance to whole pixels: a line of a book face at body size comes out up to
  // 3% longer or shorter than the face's own widths, which word processors set, so the print
  // preview would break its lines elsewhere than the exported book. Slight hinting keeps the widths.
  // The app's own value outranks a desktop's, also one changed while the app runs.
  g_object_set(gtk_settings_get_default(), "gtk-xft-hintstyle", "hintslight", nullptr);
  // The shell lives until the process ends.
  auto* shell = new Shell{
      std::move(context), std::move(builder), options, nullptr, nullptr, "", nullptr, nullptr, false, CloseSequence()};
  shell->page_origin_prefix = std::string(kInterfaceOrigin) + "/";
  shell->scopes = make_scopes(shell->context, resolve_app_data_dir());
  std::string key = random_key();
  BridgeHooks hooks;
  hooks.post_to_main = post_to_main;
  hooks.save_dialog = [shell](const SaveDialogRequest& request, std::function<void(std::optional<std::string>)> done) {
    show_save_dialog(*shell, request, std::move(done));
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
