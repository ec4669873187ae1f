#pragma once
// The desktop ends a program at log-out with SIGTERM (and a terminal with
// SIGHUP or SIGINT). Instead of dying mid-way, the client takes these as a
// request to shut down as File / Exit does: the handler only writes a byte to
// a pipe whose other end the event loop watches.

namespace vellumite {

// Installs the handlers once and answers the descriptor that becomes
// readable when a termination was asked for (-1 when no pipe could be made).
int TerminationRequestDescriptor();

// Reads the pending bytes (after the descriptor became readable).
void ClearTerminationRequest();

}  // namespace vellumite
