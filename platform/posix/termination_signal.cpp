/*
 * Turns SIGTERM, SIGINT and SIGHUP into bytes in a pipe that an event loop can watch, with g_pipe
 * shared between the handler and ordinary code.
 */
#include "platform/posix/termination_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace vellumite {

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void OnTermination(int) {
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe already holds a request.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

int TerminationRequestDescriptor() {
  if (g_pipe[0] >= 0) return g_pipe[0];
  // The pipe exists before any handler is installed. Non-blocking ends keep the handler from
  // stalling on a full pipe and let the clearing loop stop once it's empty.
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return -1;
  }
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  return g_pipe[0];
}

void ClearTerminationRequest() {
  char buffer[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace vellumite
