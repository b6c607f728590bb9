/*
 * Tries a candidate display by opening a real connection and dropping it at once, so the answer
 * holds only for the moment of the call. X11 goes through xcb, Wayland through a plain Unix stream
 * socket; other systems get a yes without a test.
 */
#include "platform/vcl/DisplayProbe.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

bool CanOpenX11(const std::string& display)
{
    if (display.empty())
        return false;
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect hands back an object even when it fails, so the error is read from that object
    // and it is disconnected either way.
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

bool CanOpenWayland(const TDisplayEnvironment& environment)
{
    // A compositor that starts the program hands it a connected socket instead of a name.
    if (!environment.WaylandSocket.empty())
        return true;
    const std::string path = WaylandSocketPath(environment);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing zero must fit too: with a sun_path of 108 bytes, as on Linux, 107 characters is
    // the longest path tried.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool opened = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return opened;
}

}

bool CanOpenDisplay(const TDisplayEnvironment& Environment, const TPlatformCandidate& Candidate)
{
    switch (Candidate.System) {
    case TWindowSystem::X11:
        return CanOpenX11(Environment.Display);
    case TWindowSystem::Wayland:
        return CanOpenWayland(Environment);
    case TWindowSystem::Other:
        break;
    }
    return true;
}
