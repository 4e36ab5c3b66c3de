// Watches the X screen and prints, as one line of JSON, the times (CLOCK_MONOTONIC, in ms) at which
// the screen first showed each new picture, until the picture has stood still for SETTLE_MS or
// LIMIT_MS have passed since the watcher started. The picture is the contents of the largest mapped
// top-level window at least WIDTH x HEIGHT ("none" while there is none): a web view's window has a
// visual of its own, so with no compositor its pixels are never on the root window.
//
//   screen_settle WIDTH HEIGHT SETTLE_MS LIMIT_MS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static uint64_t hash_bytes(const unsigned char* bytes, size_t length) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < length; i += 1) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// A window can vanish between the query and the grab.
static int ignore_errors(Display* display, XErrorEvent* event) {
  (void)display, (void)event;
  return 0;
}

static Window largest_window(Display* display, Window root, int width, int height) {
  Window root_back, parent, *children = NULL, best = 0;
  unsigned int count = 0;
  long best_area = 0;
  if (!XQueryTree(display, root, &root_back, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count; i += 1) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    long area = (long)attributes.width * attributes.height;
    if (attributes.width >= width && attributes.height >= height && area > best_area) best = children[i], best_area = area;
  }
  if (children) XFree(children);
  return best;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: screen_settle WIDTH HEIGHT SETTLE_MS LIMIT_MS\n");
    return 2;
  }
  double start = now_ms();
  int width = atoi(argv[1]), height = atoi(argv[2]);
  double settle = atof(argv[3]), limit = atof(argv[4]);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  XSetErrorHandler(ignore_errors);
  printf("[");
  uint64_t last = 0;
  double changed = 0;
  int first = 1;
  for (;;) {
    uint64_t hash = 0;
    Window shown = largest_window(display, root, width, height);
    XImage* image = shown ? XGetImage(display, shown, 0, 0, width, height, AllPlanes, ZPixmap) : NULL;
    double at = now_ms();
    if (image) {
      hash = hash_bytes((unsigned char*)image->data, (size_t)image->bytes_per_line * image->height);
      XDestroyImage(image);
    }
    if (first || hash != last) {
      printf("%s[%.1f,\"%016llx\"]", first ? "" : ",", at, (unsigned long long)hash);
      fflush(stdout);
      last = hash;
      changed = at;
      first = 0;
    }
    if ((hash != 0 && at - changed >= settle) || at - start >= limit) break;
    usleep(2000);
  }
  printf("]\n");
  XCloseDisplay(display);
  return 0;
}
