// The signals a logout, a shutdown or Ctrl+C send (SIGTERM, SIGHUP, SIGINT) end the program
// the way its menu does, so the games played since the start are saved.
#pragma once

#include <QObject>

#include <functional>
#include <system_error>

// Routes SIGTERM, SIGHUP and SIGINT to `beenden`, which then runs in the event loop of the
// calling thread, also in a nested one (a roll's wait, a modal window), once per burst of
// signals. The handler only writes a byte to a pipe; the pipe and the handlers stay for the
// whole process, so a signal that comes after `besitzer` is gone is swallowed. A signal that
// was ignored when the program started (nohup, a background job) stays ignored.
// Once per process. On failure the result names the reason; the signals not routed by then
// keep their default action.
std::error_code endsignale_umleiten(QObject& besitzer, std::function<void()> beenden);
// One of those signals came since they were routed; may be asked where no event loop runs.
bool endsignal_gekommen();
