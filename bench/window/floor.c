/* The least an X client can do for what Tonnager's window does while it
 * waits in the editor, as the floor to set that waiting against:
 *
 *   floor WIDTH HEIGHT RECT_WIDTH RECT_HEIGHT
 *
 * opens a window of WIDTH x HEIGHT, then wakes 18.2 times a second (the
 * PC's clock, which paces the animation), changes the pixels of a
 * rectangle of RECT_WIDTH x RECT_HEIGHT in a shared-memory image and puts
 * that rectangle into the window through MIT-SHM, waiting for the server
 * to say it is done with the memory, and reads the events the server
 * sent. Nothing else: no scaling, no comparing of what changed, no input.
 * Runs until it is killed.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

static const long TickNanoseconds = 54925494; /* 65536 / 1193182 s */

static int whole(const char *text) {
  int value = atoi(text);
  if (value < 1 || value > 8192) {
    fprintf(stderr, "floor: '%s' is not a size\n", text);
    exit(2);
  }
  return value;
}

static void next_tick(struct timespec *at) {
  at->tv_nsec += TickNanoseconds;
  if (at->tv_nsec >= 1000000000L) {
    at->tv_nsec -= 1000000000L;
    at->tv_sec += 1;
  }
}

int main(int argc, char **argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: floor WIDTH HEIGHT RECT_WIDTH RECT_HEIGHT\n");
    return 2;
  }
  const int width = whole(argv[1]), height = whole(argv[2]);
  const int rect_width = whole(argv[3]), rect_height = whole(argv[4]);

  xcb_connection_t *x = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(x)) {
    fprintf(stderr, "floor: no display\n");
    return 1;
  }
  xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  xcb_window_t window = xcb_generate_id(x);
  const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, (uint16_t)width, (uint16_t)height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                    values);
  const char title[] = "floor";
  xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof title - 1, title);
  xcb_map_window(x, window);
  xcb_gcontext_t gc = xcb_generate_id(x);
  xcb_create_gc(x, gc, window, 0, NULL);

  const size_t bytes = (size_t)rect_width * (size_t)rect_height * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) {
    perror("floor: shmget");
    return 1;
  }
  uint32_t *pixels = shmat(id, NULL, 0);
  shmctl(id, IPC_RMID, NULL); /* gone once both sides let go */
  xcb_shm_seg_t segment = xcb_generate_id(x);
  xcb_shm_attach(x, segment, (uint32_t)id, 0);
  xcb_flush(x);

  struct timespec at;
  clock_gettime(CLOCK_MONOTONIC, &at);
  for (uint32_t colour = 0;; colour += 0x010203) {
    next_tick(&at);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL);
    for (size_t i = 0; i < (size_t)rect_width * (size_t)rect_height; ++i) pixels[i] = colour;
    xcb_shm_put_image(x, window, gc, (uint16_t)rect_width, (uint16_t)rect_height, 0, 0, (uint16_t)rect_width,
                      (uint16_t)rect_height, (int16_t)((width - rect_width) / 2),
                      (int16_t)((height - rect_height) / 2), (uint8_t)screen->root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment, 0);
    xcb_flush(x);
    /* The completion event says the server has read the memory. */
    for (xcb_generic_event_t *event; (event = xcb_wait_for_event(x)) != NULL;) {
      const int done = (event->response_type & 0x7f) == xcb_get_extension_data(x, &xcb_shm_id)->first_event;
      free(event);
      if (done) break;
    }
    if (xcb_connection_has_error(x)) return 1;
  }
}
