// What the program's last try for a file lock (flock with LOCK_EX) found. A program that links
// dorvak_sperrversuche has the store's flock calls routed through a wrapper (--wrap) that
// notes the result and passes every call on; on request it stretches the time between the
// store's open of the file and its lock, or stops the program once it holds the lock. The
// program must run one thread.
#pragma once

// The last try for an exclusive lock failed.
bool letzter_sperrversuch_gescheitert();
// How many tries there were.
long sperrversuche();
// The next try for an exclusive lock first prints ZOEGERT and waits for a line on stdin, so
// that another program may replace the file meanwhile.
void vor_der_sperre_zoegern();
// Once the next try for an exclusive lock got it, the program stops itself (SIGSTOP).
void mit_der_sperre_anhalten();
