#pragma once
// The host ended by a signal (SIGTERM from a service manager or `kill`,
// SIGINT, SIGHUP) ends as when its window is closed: the signal only ends the
// application's event loop, and main() goes on to LibExit, where the library
// finishes its queued labels. A signal that comes meanwhile changes nothing.

namespace hostsim {

// Installs the handlers; call once, with the application built.
void QuitOnTerminationSignals();

}  // namespace hostsim
