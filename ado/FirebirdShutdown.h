#pragma once

namespace ado {

// Ends Firebird's client library and the embedded engine inside it. After the
// last detach the engine still runs threads of its own; this stops them, so
// that nothing of Firebird's runs while the process's exit handlers and
// static destructors do. Attachments still open are cut off, and no attach
// works afterwards.
//
// The data-access layer arranges for this to run at exit once it has used
// Firebird, so programs need not call it. Code that reaches Firebird without
// this layer (test fixtures) calls it before main returns. Only the first
// call does anything.
void ShutDownFirebird();

}  // namespace ado
