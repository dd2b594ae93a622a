/*
 * Plays the source side of an Xdnd drag on one short-lived X connection. It claims the drag
 * selection, sends enter and position messages to the target, then runs an event loop that sends
 * the drop once the target accepts and serves the URI list when asked for it. The loop ends on the
 * target's finish message, on a refusal or after 30 seconds.
 */
#include "testing/local_services/tests/file_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>

namespace tavik::testing {
namespace {

constexpr long kVersion = 5;

// The file's address in a URI list: unreserved bytes and '/' as they are,
// every other byte escaped.
std::string uri_list_of(const std::filesystem::path& file) {
  std::string out = "file://";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out + "\r\n";
}

// Closes the display on every return path, which also destroys the source window and gives up its
// selection.
struct Connection {
  Display* display = XOpenDisplay(nullptr);
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

}  // namespace

bool drop_file_on_window(const std::string& window, int x, int y, const std::filesystem::path& file,
                         std::string& error) {
  Connection connection;
  Display* d = connection.display;
  if (!d) {
    error = "the display cannot be opened";
    return false;
  }
  // Throws if the text does not start with a number.
  const Window target = std::stoul(window);
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
  const Atom selection = atom("XdndSelection"), uri_list = atom("text/uri-list");
  // Owned before the first message, since the target may ask for the data as soon as the drag
  // enters.
  XSetSelectionOwner(d, selection, source, CurrentTime);

  const auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &event);
    XFlush(d);
  };
  send("XdndEnter", kVersion << 24, long(uri_list), 0, 0);
  // The root point is packed into one value, x above the low 16 bits: 100, 200 gives 6553800.
  send("XdndPosition", 0, (long(x) << 16) | long(y), CurrentTime, long(atom("XdndActionCopy")));

  const std::string list = uri_list_of(file);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool dropped = false;
  while (std::chrono::steady_clock::now() < until) {
    // Xlib may already hold queued events the socket no longer signals, so the queue is checked
    // before polling. The 100 ms limit keeps the deadline checked.
    if (XPending(d) == 0) {
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      ::poll(&fd, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
      if ((event.xclient.data.l[1] & 1) == 0) {
        error = "the window refused the file";
        return false;
      }
      // A target may send several statuses; only the first accepting one triggers the drop.
      if (!dropped) send("XdndDrop", 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = d;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      // None tells the requestor the conversion was refused, and stays for any target but the URI
      // list.
      reply.xselection.property = None;
      if (request.target == uri_list) {
        // The data must be in place before the notify, which sends the requestor to read it.
        XChangeProperty(d, request.requestor, request.property, uri_list, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(d, request.requestor, False, NoEventMask, &reply);
      XFlush(d);
    } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
      return true;
    }
  }
  error = dropped ? "the window never finished the drop" : "the window never answered the drag";
  return false;
}

}  // namespace tavik::testing
