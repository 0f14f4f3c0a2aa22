// The file store brings Qt in.
#include <QString>
