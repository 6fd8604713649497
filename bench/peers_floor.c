/* The floor for bench/peers.sh: each job done with only the bare system calls it needs, so the
 * other tools' figures can be read against what the kernel costs.
 *
 *   peers_floor mtime-from-exif DIR   statx, 64 KiB read, utimensat per file
 *   peers_floor shift DIR             statx, 64 KiB read, three 19-byte in-place writes
 *   peers_floor fixed DIR             statx, utimensat
 *   peers_floor csv DIR OUT           statx, 64 KiB read, one buffered line of output
 *
 * It walks DIR with readdir like the tools do. The date texts are found by their shape
 * ("yyyy:mm:dd hh:mm:ss") in the order the bench's photos hold them (DateTime, then
 * DateTimeOriginal, then DateTimeDigitized): a shortcut that is right for those files only,
 * since the floor is about system calls, not about parsing. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kRead = 65536, kDateLength = 19, kMaxDates = 3 };

enum Job { MtimeFromExif, Shift, Fixed, Csv };

static enum Job job;
static FILE *csvOut;
static struct timespec fixedTime;
static long files, failures;

static int isDateText(const unsigned char *p) {
  static const char shape[] = "dddd:dd:dd dd:dd:dd";
  for (int i = 0; i < kDateLength; ++i) {
    if (shape[i] == 'd' ? (p[i] < '0' || p[i] > '9') : p[i] != (unsigned char)shape[i]) return 0;
  }
  return 1;
}

/* Offsets of up to three date texts in the buffer; returns how many. */
static int findDates(const unsigned char *buffer, ssize_t length, ssize_t offsets[kMaxDates]) {
  int found = 0;
  for (ssize_t i = 0; i + kDateLength <= length && found < kMaxDates; ++i) {
    if (isDateText(buffer + i)) {
      offsets[found++] = i;
      i += kDateLength - 1;
    }
  }
  return found;
}

static struct tm parseDate(const unsigned char *p) {
  struct tm t;
  memset(&t, 0, sizeof t);
  sscanf((const char *)p, "%4d:%2d:%2d %2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday,
         &t.tm_hour, &t.tm_min, &t.tm_sec);
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  return t;
}

static void doFile(int dirFd, const char *name, const char *path) {
  struct statx st;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
    ++failures;
    return;
  }
  ++files;
  if (job == Fixed) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, fixedTime};
    if (utimensat(dirFd, name, times, AT_SYMLINK_NOFOLLOW) != 0) ++failures;
    return;
  }
  unsigned char buffer[kRead];
  const int fd = openat(dirFd, name, (job == Shift ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOATIME);
  if (fd < 0) {
    ++failures;
    return;
  }
  const ssize_t length = pread(fd, buffer, sizeof buffer, 0);
  ssize_t offsets[kMaxDates];
  const int found = length > 0 ? findDates(buffer, length, offsets) : 0;
  if (found < kMaxDates) {
    ++failures;
  } else if (job == MtimeFromExif) {
    struct tm original = parseDate(buffer + offsets[1]);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {mktime(&original), 0}};
    if (futimens(fd, times) != 0) ++failures;
  } else if (job == Shift) {
    for (int i = 0; i < kMaxDates; ++i) {
      struct tm date = parseDate(buffer + offsets[i]);
      time_t seconds = timegm(&date) + 3600;
      gmtime_r(&seconds, &date);
      char text[kDateLength + 1];
      strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &date);
      if (pwrite(fd, text, kDateLength, offsets[i]) != kDateLength) ++failures;
    }
  } else {
    struct tm modified;
    const time_t seconds = st.stx_mtime.tv_sec;
    localtime_r(&seconds, &modified);
    fprintf(csvOut, "\"%s\",\"%04d%02d%02d%02d%02d%02d\",\"%.19s\",\"%.19s\",\"%.19s\"\r\n", path,
            modified.tm_year + 1900, modified.tm_mon + 1, modified.tm_mday, modified.tm_hour,
            modified.tm_min, modified.tm_sec, buffer + offsets[0], buffer + offsets[1],
            buffer + offsets[2]);
  }
  close(fd);
}

static void walk(const char *dirPath) {
  DIR *dir = opendir(dirPath);
  if (dir == NULL) {
    ++failures;
    return;
  }
  const int dirFd = dirfd(dir);
  char path[4096];
  for (struct dirent *e; (e = readdir(dir)) != NULL;) {
    if (e->d_name[0] == '.') continue;
    snprintf(path, sizeof path, "%s/%s", dirPath, e->d_name);
    if (e->d_type == DT_DIR) {
      walk(path);
    } else if (e->d_type == DT_REG) {
      doFile(dirFd, e->d_name, path);
    }
  }
  closedir(dir);
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s mtime-from-exif|shift|fixed|csv DIR [OUT]\n", argv[0]);
    return 2;
  }
  if (strcmp(argv[1], "mtime-from-exif") == 0) {
    job = MtimeFromExif;
  } else if (strcmp(argv[1], "shift") == 0) {
    job = Shift;
  } else if (strcmp(argv[1], "fixed") == 0) {
    struct tm noon = {.tm_year = 120, .tm_mon = 0, .tm_mday = 1, .tm_hour = 12, .tm_isdst = -1};
    job = Fixed;
    fixedTime.tv_sec = mktime(&noon);
  } else if (strcmp(argv[1], "csv") == 0 && argc >= 4) {
    job = Csv;
    csvOut = fopen(argv[3], "w");
    if (csvOut == NULL) return 1;
  } else {
    fprintf(stderr, "unknown job %s\n", argv[1]);
    return 2;
  }
  walk(argv[2]);
  if (csvOut != NULL && fclose(csvOut) != 0) return 1;
  fprintf(stderr, "%ld files, %ld failures\n", files, failures);
  return failures == 0 ? 0 : 1;
}
