/*
 * Finds out whether a display answers by really connecting to it: through libxcb for X11, through
 * a plain Unix socket for Wayland. TryDisplay picks the way from the candidate's window system. On
 * X11 the same connection then serves to read the desktop's resolution and work area from
 * properties of the root window, and it is handed back still open in the answer. The Wayland
 * socket is closed as soon as the result is known.
 */
#include "platform/vcl/qt/DisplayProbe.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::optional<double> ResourceDpi(xcb_connection_t* connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The protocol counts this length in 32-bit words, so at most 256 KiB of resource text is
    // fetched.
    constexpr std::uint32_t MostWords = 1 << 16;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, MostWords),
            nullptr),
        &std::free);
    // A property that does not exist comes back as a reply with format 0, not as a null reply.
    if (!reply || reply->format != 8)
        return std::nullopt;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // The property's bytes carry no terminating null, so the length has to be passed along.
    return XftDpiOf(std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))));
}

using TPropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// Reads up to count 32-bit values. Null means no such property or one of another type; a reply may
// still hold fewer values than asked for, so callers check its length.
TPropertyReply CardinalsOf(xcb_connection_t* connection, xcb_window_t window, const char* name, std::uint32_t count)
{
    const auto length = static_cast<std::uint16_t>(std::strlen(name));
    // The 1 asks for the atom only if it already exists. If nobody has created the name, no window
    // can have the property, and the server is not left with a new atom.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, length, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return TPropertyReply(nullptr, &std::free);
    const auto cookie = xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, count);
    TPropertyReply reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && (reply->type != XCB_ATOM_CARDINAL || reply->format != 32))
        reply.reset();
    return reply;
}

// A window manager states the work area of each desktop; without one, windows may use the whole screen.
TBounds WorkAreaOf(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const TBounds whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    std::uint32_t desktop = 0;
    // One value is 4 bytes. With any other length the desktop stays 0.
    if (TPropertyReply current = CardinalsOf(connection, screen->root, "_NET_CURRENT_DESKTOP", 1);
        current && xcb_get_property_value_length(current.get()) == 4)
        desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(current.get()));
    constexpr std::uint32_t MostDesktops = 64;
    TPropertyReply areas = CardinalsOf(connection, screen->root, "_NET_WORKAREA", 4 * MostDesktops);
    // Each desktop takes four values, 16 bytes: desktop 2 needs 48 bytes and starts at value 8.
    // The limit on desktop is tested first because a huge number would wrap 16 * (desktop + 1) and
    // slip past the length test.
    if (!areas || desktop >= MostDesktops ||
        static_cast<std::uint32_t>(xcb_get_property_value_length(areas.get())) < 16 * (desktop + 1))
        return whole;
    const auto* values =
        static_cast<const std::uint32_t*>(xcb_get_property_value(areas.get())) + std::size_t{4} * desktop;
    const TBounds area{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                       static_cast<int>(values[3])};
    return area.Width > 0 && area.Height > 0 ? area : whole;
}

TDisplayAnswer TryX11(const std::string& display)
{
    if (display.empty())
        return {};
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    TDisplayAnswer answer;
    // xcb_connect returns an object even when it fails, so the error has to be asked for. The
    // properties are read only on success, since a failed connection has no setup data to find the
    // root window in.
    answer.Opened = xcb_connection_has_error(connection) == 0;
    if (answer.Opened) {
        answer.DesktopDpi = ResourceDpi(connection);
        answer.WorkArea = WorkAreaOf(connection);
    }
    // Set after a failure as well, because a failed connection must also be released with
    // xcb_disconnect. The deleter runs when the last copy of the answer's pointer goes.
    answer.Connection =
        std::shared_ptr<void>(connection, [](void* kept) { xcb_disconnect(static_cast<xcb_connection_t*>(kept)); });
    return answer;
}

bool CanOpenWayland(const TDisplayEnvironment& environment)
{
    // A compositor that starts the program hands it a connected socket instead of a name.
    if (!environment.WaylandSocket.empty())
        return true;
    const std::string path = WaylandSocketPath(environment);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating null: where sun_path has 108 bytes, as on Linux, a path of
    // 107 still fits.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Being accepted is proof enough; no Wayland message is sent. The result is kept in a variable
    // so that the socket is closed either way.
    const bool opened = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return opened;
}

} // namespace

TDisplayAnswer TryDisplay(const TDisplayEnvironment& Environment, const TPlatformCandidate& Candidate)
{
    switch (Candidate.System) {
    case TWindowSystem::X11:
        return TryX11(Environment.Display);
    case TWindowSystem::Wayland:
        // DesktopDpi, WorkArea and Connection stay empty for Wayland.
        return {.Opened = CanOpenWayland(Environment)};
    case TWindowSystem::Other:
        break;
    }
    return {.Opened = true};
}
