// The statistics window reaches sideways into the pages.
#include "info_pages/seite.h"
