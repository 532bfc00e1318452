/* Start to first picture, seen from outside as a player sees it:
 *
 *   firstpixel NAME COMMAND [ARGUMENT]...
 *
 * starts COMMAND on the display of $DISPLAY, then looks every millisecond
 * for a top-level window whose name starts with NAME and, once there is
 * one, at its pixels through MIT-SHM until one of them is not black.
 * Prints "shown MS picture MS": milliseconds from the start to the window
 * being there and to its first non-black pixel. Leaves the command
 * running; its process number is on the third line, for the caller to end.
 */
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

enum { MostPixels = 4096 * 4096, LooksAllowed = 20000 };

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void rest(void) {
  const struct timespec millisecond = {0, 1000000};
  nanosleep(&millisecond, NULL);
}

static int named(xcb_connection_t *x, xcb_window_t window, const char *name) {
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), NULL);
  if (reply == NULL) return 0;
  const size_t length = strlen(name);
  const int match = (size_t)xcb_get_property_value_length(reply) >= length &&
                    memcmp(xcb_get_property_value(reply), name, length) == 0;
  free(reply);
  return match;
}

/* A mapped window below the root (or one level further down, where a
 * window manager puts its frame) whose name starts with name. */
static xcb_window_t find(xcb_connection_t *x, xcb_window_t parent, const char *name, int depth) {
  xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x, xcb_query_tree(x, parent), NULL);
  if (tree == NULL) return 0;
  xcb_window_t found = 0;
  xcb_window_t *children = xcb_query_tree_children(tree);
  for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && found == 0; --i) {
    if (named(x, children[i], name)) found = children[i];
    else if (depth > 0) found = find(x, children[i], name, depth - 1);
  }
  free(tree);
  return found;
}

static int lit(const uint32_t *pixels, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if ((pixels[i] & 0xffffff) != 0) return 1;
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: firstpixel NAME COMMAND [ARGUMENT]...\n");
    return 2;
  }
  xcb_connection_t *x = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(x)) {
    fprintf(stderr, "firstpixel: no display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const int id = shmget(IPC_PRIVATE, (size_t)MostPixels * 4, IPC_CREAT | 0600);
  if (id < 0) {
    perror("firstpixel: shmget");
    return 1;
  }
  uint32_t *pixels = shmat(id, NULL, 0);
  shmctl(id, IPC_RMID, NULL);
  xcb_shm_seg_t segment = xcb_generate_id(x);
  xcb_shm_attach(x, segment, (uint32_t)id, 0);

  const double start = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    dup2(2, 1); /* the caller reads this program's output to its end */
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double shown = -1;
  xcb_window_t window = 0;
  for (int look = 0; look < LooksAllowed; ++look, rest()) {
    if (window == 0) {
      window = find(x, root, argv[1], 1);
      if (window == 0) continue;
      shown = now_ms() - start;
    }
    xcb_get_geometry_reply_t *size = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), NULL);
    if (size == NULL) continue;
    const size_t count = (size_t)size->width * size->height;
    xcb_shm_get_image_reply_t *image = NULL;
    if (count <= MostPixels)
      image = xcb_shm_get_image_reply(x,
                                      xcb_shm_get_image(x, window, 0, 0, size->width, size->height, ~0u,
                                                        XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
                                      NULL);
    free(size);
    if (image == NULL) continue;
    free(image);
    if (lit(pixels, count)) {
      printf("shown %.1f picture %.1f\n%d\n", shown, now_ms() - start, (int)child);
      return 0;
    }
  }
  kill(child, SIGTERM);
  fprintf(stderr, "firstpixel: no picture from '%s' within %d looks\n", argv[1], LooksAllowed);
  return 1;
}
