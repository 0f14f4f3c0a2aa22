// What the program's last try for a file lock (flock with LOCK_EX) found. A program that links
// dorvak_sperrversuche has the store's flock calls routed through a wrapper (--wrap) that
// notes the result and passes every call on. The program must run one thread.
#pragma once

// The last try for an exclusive lock failed.
bool letzter_sperrversuch_gescheitert();
// How many tries there were.
long sperrversuche();
