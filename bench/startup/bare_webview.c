// The start-up baseline: a bare web view in a 1280 x 800 window, set up as the app sets up its own
// (persistent website data, a custom scheme registered secure and CORS-enabled, painting on the
// CPU when the machine has no GPU render node) and showing one small page served from that
// scheme. Nothing else: no bridge, no assets, no database.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bare</title></head>"
    "<body style=\"margin:0;background:#faf8f5;font-family:sans-serif\"><h1 style=\"padding:40px\">Bare web view</h1>"
    "</body></html>";

static void on_request(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, NULL);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

static gboolean has_render_node(void) {
  GDir* dir = g_dir_open("/dev/dri", 0, NULL);
  if (dir == NULL) return FALSE;
  gboolean found = FALSE;
  for (const char* name; !found && (name = g_dir_read_name(dir)) != NULL;) found = g_str_has_prefix(name, "renderD");
  g_dir_close(dir);
  return found;
}

static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer unused) {
  (void)window, (void)event, (void)unused;
  gtk_main_quit();
  return FALSE;
}

int main(int argc, char** argv) {
  if (!has_render_node()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  gtk_init(&argc, &argv);
  char* data_dir = g_build_filename(g_get_user_data_dir(), "bare-webview", NULL);
  char* cache_dir = g_build_filename(g_get_user_cache_dir(), "bare-webview", NULL);
  WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
      WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir, "base-cache-directory", cache_dir, NULL));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_register_uri_scheme(context, "bare", on_request, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, NULL));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_free(data_dir);
  g_free(cache_dir);
  return 0;
}
