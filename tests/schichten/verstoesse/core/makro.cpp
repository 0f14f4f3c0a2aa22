// The core reaches the file store through a macro.
#define KOPF "stats/datei/statistikdatei.h"
#include KOPF
