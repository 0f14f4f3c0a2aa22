// The program reaches a file in no layer.
#include "werkzeug/hilfe.h"
