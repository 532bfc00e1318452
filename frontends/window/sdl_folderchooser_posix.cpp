// The desktop's folder chooser on Linux: the desktop portal's where one
// answers on the session bus (it also serves sandboxed programs), else
// zenity (GNOME and most others) or kdialog (KDE), whichever is installed,
// run as a program of its own.
#ifdef TONNAGER_DESKTOP_PORTAL
#include <dbus/dbus.h>
#endif
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "hostio/hostfiles.h"

// Gets a folder from the user by trying choosers in turn, blocking the caller until one is
// finished with. ChooseFolder asks PortalFolder first: a value there ends the search even if its
// path is empty, and only nullopt leads on to the external programs, run through RunCapturing. The
// portal answers in two steps, first with a request's object path, then with a signal sent from
// that path, so AskPortal and AwaitResponse must run in that order on the same connection. Without
// TONNAGER_DESKTOP_PORTAL the external programs are all there is.
extern char** environ;

namespace frontends::window {

namespace {

// What the program wrote on its standard output and its exit status; -1
// when it could not be started (not installed), with errno.
int RunCapturing(const std::vector<std::string>& words, std::string& out) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these out in the order added: the pipe's write end must become its standard
  // output before both original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  posix_spawn_file_actions_addclose(&actions, channel[1]);
  std::vector<char*> argv;
  // The pointers borrow the strings in words, which outlive the call; the list has to end in a
  // null pointer.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or the read loop below would never see the end
  // of the output.
  close(channel[1]);
  // posix_spawnp returns its error number instead of setting errno, so it is stored there, after
  // close, which could overwrite it.
  if (started != 0) {
    close(channel[0]);
    errno = started;
    return -1;
  }
  char buffer[4096];
  // A read of 0 means every write end is closed; a read interrupted by a signal is tried again,
  // and any other error ends the loop with what has come so far.
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) out.append(buffer, static_cast<size_t>(got));
    else if (errno != EINTR) break;
  }
  close(channel[0]);
  int status = 0;
  // Waiting also reaps the child, so it does not stay behind as a zombie.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A chooser ended by a signal has no exit status; 128 makes it a nonzero one, which ChooseFolder
  // takes as cancelled.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

#ifdef TONNAGER_DESKTOP_PORTAL

// "file:///home/me/My%20Games" as a path; empty for any other URI.
std::filesystem::path PathOfFileUri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.rfind(scheme, 0) != 0) return {};
  std::string path;
  for (size_t i = scheme.size(); i < uri.size(); ++i) {
    // For "%20" the two digits are read as hexadecimal, giving 32, a space, and i skips them. A
    // percent sign with fewer than two characters after it is kept as it is.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return PathFromUtf8(path);
}

// Adds one key and variant pair to an open "{sv}" array. The value is passed by address, as
// libdbus wants for basic types: a string as the address of its char pointer, a boolean as that of
// a dbus_bool_t. Containers close innermost first.
void AppendOption(DBusMessageIter& options, const char* key, int type, const void* value) {
  const char signature[2] = {static_cast<char>(type), '\0'};
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&options, &entry);
}

// FileChooser.OpenFile for one folder; the request's object path, empty
// when no portal answered.
std::string AskPortal(DBusConnection* bus, const std::string& title) {
  DBusMessage* call = dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                   "org.freedesktop.portal.FileChooser", "OpenFile");
  if (call == nullptr) return {};
  const char* parent = "";
  const char* heading = title.c_str();
  const std::string token = "tonnager" + std::to_string(getpid());
  const char* handleToken = token.c_str();
  const dbus_bool_t yes = TRUE;
  DBusMessageIter arguments, options;
  dbus_message_iter_init_append(call, &arguments);
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &heading);
  dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
  AppendOption(options, "handle_token", DBUS_TYPE_STRING, &handleToken);
  AppendOption(options, "directory", DBUS_TYPE_BOOLEAN, &yes);
  AppendOption(options, "modal", DBUS_TYPE_BOOLEAN, &yes);
  dbus_message_iter_close_container(&arguments, &options);
  // Every answer of the portal's requests, before the request can answer.
  dbus_bus_add_match(bus, "type='signal',interface='org.freedesktop.portal.Request',member='Response'", nullptr);
  DBusError error;
  dbus_error_init(&error);
  // The ten seconds limit only the wait for the request's object path, not the time the user takes
  // to choose. An error reply comes back as null and leaves the handle empty.
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 10000, &error);
  dbus_message_unref(call);
  std::string handle;
  const char* path = nullptr;
  if (reply != nullptr && dbus_message_get_args(reply, &error, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
    handle = path;
  // path points into the reply, so it was copied into handle before this.
  if (reply != nullptr) dbus_message_unref(reply);
  dbus_error_free(&error);
  return handle;
}

// The first of the "uris" of a Response's results.
std::filesystem::path FolderOfResults(DBusMessageIter& results) {
  for (; dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&results)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&results, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    // Stepping on within the entry moves from the key to its variant.
    if (std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return PathOfFileUri(uri);
  }
  return {};
}

// The request's answer: the folder, empty when cancelled or the bus went.
std::filesystem::path AwaitResponse(DBusConnection* bus, const std::string& handle) {
  // Waits without a time limit and turns false once the connection is lost.
  while (dbus_connection_read_write(bus, -1)) {
    // One read can queue several messages, so the queue is emptied before waiting again.
    for (DBusMessage* message; (message = dbus_connection_pop_message(bus)) != nullptr;) {
      // The match rule lets in the responses of every request, so the object path picks out this
      // one. The signal test comes first because other messages may have no path.
      const bool ours = dbus_message_is_signal(message, "org.freedesktop.portal.Request", "Response") &&
                        handle == dbus_message_get_path(message);
      std::filesystem::path folder;
      DBusMessageIter arguments, results;
      // Starts at a value other than 0, the code for success, so a malformed response gives an
      // empty folder.
      dbus_uint32_t response = 2;
      if (ours && dbus_message_iter_init(message, &arguments) &&
          dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&arguments, &response);
        if (response == 0 && dbus_message_iter_next(&arguments) &&
            dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_ARRAY) {
          dbus_message_iter_recurse(&arguments, &results);
          folder = FolderOfResults(results);
        }
      }
      dbus_message_unref(message);
      if (ours) return folder;
    }
  }
  return {};
}

// The folder chosen through the portal (empty when cancelled); none when no
// portal answers: no session bus, or none runs on it.
std::optional<std::filesystem::path> PortalFolder(const std::string& title) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return std::nullopt;
  DBusError error;
  dbus_error_init(&error);
  // A private connection may be closed below; a shared one belongs to libdbus and must not be.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  dbus_error_free(&error);
  if (bus == nullptr) return std::nullopt;
  // Connections from dbus_bus_get_private end the process on disconnect by default; with this off,
  // losing the bus only ends AwaitResponse.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  std::optional<std::filesystem::path> folder;
  const std::string handle = AskPortal(bus, title);
  if (!handle.empty()) folder = AwaitResponse(bus, handle);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return folder;
}

#else

std::optional<std::filesystem::path> PortalFolder(const std::string&) { return std::nullopt; }

#endif

}  // namespace

// problem is set only when no chooser could be started; a cancelled one returns an empty path and
// leaves it alone.
std::filesystem::path ChooseFolder(const std::string& title, std::string& problem) {
  if (const std::optional<std::filesystem::path> folder = PortalFolder(title)) return *folder;
  // Each word reaches the program as one argument with no shell between, so spaces and quotes in
  // the title need no escaping.
  const std::vector<std::vector<std::string>> choosers = {
      {"zenity", "--file-selection", "--directory", "--title=" + title},
      {"kdialog", "--title", title, "--getexistingdirectory", "."},
  };
  for (const std::vector<std::string>& chooser : choosers) {
    std::string out;
    const int status = RunCapturing(chooser, out);
    if (status < 0) continue;  // not installed: the next one
    if (status != 0) return {};  // cancelled
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (out.empty()) return {};
    return PathFromUtf8(out);
  }
  problem = "No folder chooser could be shown: neither zenity nor kdialog is installed. Start Tonnager with "
            "--drive C=FOLDER, or put \"drive C = FOLDER\" into tonnager.conf.";
  return {};
}

}  // namespace frontends::window
