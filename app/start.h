// The program's run from a made QApplication to the end of its event loop, shared by main()
// and the tests that drive the real start-up and ending as a process.
#pragma once

#include "core/uhr.h"
#include "core/zufallsquelle.h"

#include <filesystem>

// German Qt texts, the main window on `statistikdatei`, the ending on SIGTERM, SIGHUP and
// SIGINT, then the event loop. Returns the program's exit status: 1 when the last save of
// the statistics failed, else what the event loop gave. A QApplication must exist;
// the dice source and the clock must outlive the call.
int dorvak_ausfuehren(Zufallsquelle& quelle, Uhr& uhr, const std::filesystem::path& statistikdatei);
