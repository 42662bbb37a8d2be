#pragma once

// The desktop session's message bus, seen from outside D-Bus itself.
namespace session_bus {

// Whether a session bus can be reached without starting one: the address in
// the environment, or the per-user bus socket that libdbus finds by itself.
bool exists();

// On a machine without a session bus (a till's bare X session, a kiosk,
// Xvfb), libdbus would start a private bus daemon the first time anything
// asks for one (Qt's accessibility bridge does at the first event loop),
// forking the whole program to do it. There is nobody on such a bus to talk
// to, so the program points libdbus at an address that refuses at once.
// Called before the application object exists; does nothing where a bus is.
void preventAutolaunch();

} // namespace session_bus
