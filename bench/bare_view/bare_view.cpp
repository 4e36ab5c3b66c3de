// A bare web view for the benchmarks: one GTK window of the app's size holding one WebKitGTK view
// with default settings and nothing of the app (no scheme, no bridge, no content script), painting
// where the app paints: on the CPU when the machine has no GPU render node, text at slight hinting. The
// benchmark starts it through WebKitWebDriver as it starts the app ("--automation"), then points
// it at a page it serves itself, so both are timed the same way.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// WebDriver's capabilities name the browser; the end-to-end client asks for this one.
constexpr const char* kBrowserName = "quorvel-tindlewick";
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

WebKitWebView* on_create_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kBrowserName);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_view), view);
}

bool has_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// WebDriver closes its browsing context by asking the view to close; the window goes with it.
void on_view_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

}  // namespace

int main(int argc, char** argv) {
  if (!has_render_node()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  gtk_init(&argc, &argv);
  g_object_set(gtk_settings_get_default(), "gtk-xft-hintstyle", "hintslight", nullptr);
  bool automation = false;
  const char* uri = "about:blank";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0)
      automation = true;
    else
      uri = argv[i];
  }
  WebKitWebContext* context = webkit_web_context_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation",
                                            automation ? TRUE : FALSE, nullptr));
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), window);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, uri);
  gtk_main();
  g_object_unref(context);
  return 0;
}
