/* The least a program can do for what `tonnager show` and `tonnager set`
 * do over a folder, as the floor to set them against:
 *
 *   minimal read FOLDER    readdir, then per .MEK file open, one pread of
 *                          the first 26 bytes, close; prints one line a file
 *   minimal write FOLDER   the same, then one pwrite of the byte at offset 4
 *                          (as read: the file keeps its contents) and one
 *                          fsync a file
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

static int is_variant(const char *name) {
  size_t length = strlen(name);
  return name[0] != '.' && length > 4 && strcasecmp(name + length - 4, ".MEK") == 0;
}

static int visit(int folder, const char *name, int writing) {
  unsigned char head[26];
  int fd = openat(folder, name, (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return 1;
  int failed = pread(fd, head, sizeof head, 0) != (ssize_t)sizeof head;
  if (!failed && writing) failed = pwrite(fd, head + 4, 1, 4) != 1 || fsync(fd) != 0;
  if (!failed && !writing) printf("%s %u %u %u %u %u\n", name, head[0], head[4], head[8], head[12], head[24]);
  close(fd);
  return failed;
}

int main(int argc, char **argv) {
  if (argc != 3 || (strcmp(argv[1], "read") != 0 && strcmp(argv[1], "write") != 0)) {
    fprintf(stderr, "usage: minimal read|write FOLDER\n");
    return 2;
  }
  const int writing = strcmp(argv[1], "write") == 0;
  DIR *listing = opendir(argv[2]);
  if (listing == NULL) return 1;
  int failed = 0;
  for (struct dirent *entry; (entry = readdir(listing)) != NULL;)
    if (is_variant(entry->d_name)) failed |= visit(dirfd(listing), entry->d_name, writing);
  closedir(listing);
  return failed;
}
