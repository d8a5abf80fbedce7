#pragma once
// The library's side of its contract with the host: what runs when the host
// loads it, the handshake, the reception entry point and the release. The
// exported entry points (host/exports.cpp) only forward to these.
//
// Load() runs by itself when the host loads the shared plug-in; programs that
// link the library's code directly (tests) call it themselves.

namespace library {

// Load-time work, in order: the units' initialisations, then the shared forms
// and the data module (search dialogs, exception dialog, data module), then
// TF_Preview as the window report previews open, then the short date format
// "dd/mm/yyyy". Does nothing when already loaded.
void Load();
bool Loaded();

// The handshake: adopts the host's open session (the handle is the host's
// engine session) and the connection parameters the host wrote in
// kesto.kesto_session. Raises what any step raises; later steps do not run.
void DBSync(void* databaseHandle);

// Asks every running job (TThread) to terminate and waits for them all, the
// main thread answering their synchronised calls meanwhile; then frees the
// search dialogs, the exception dialog and the data module, in this order,
// takes the exception dialog out of the exception handlers and gives report
// previews back to the report layer's own window.
void LibExit();

// Unload: LibExit when the host did not call it, then every form and component
// the library's application object still owns (a reception list left open).
void Unload();

// Opens the reception list (the form the reception unit installed, see
// reception/U_Recepcao_Produto.h), owned by the application object and known
// as F_Recepcao_Produto while it exists: modal after checking the server clock
// against the workstation's, or not modal without the check. Without an
// installed form (a test took it out) the call refuses and opens nothing.
void ExRecepcaoProduto(bool modal);

// The clock check: true when server and workstation times are more than three
// hours (0.125 day) apart; exactly 0.125 day passes. Compared on whole
// milliseconds, so the boundary does not depend on floating-point rounding.
bool ClockDiffersTooMuch(double serverTime, double workstationTime);

// One initialisation (and optional finalisation) of a unit that needs work at
// load time. Units add theirs to the table in host/Library.cpp, in the order
// of their dependencies.
struct UnitInitialization {
  const char* unit;
  void (*initialize)();
  void (*finalize)();
};

}  // namespace library

