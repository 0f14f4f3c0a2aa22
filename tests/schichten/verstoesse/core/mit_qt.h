// A core header that brings Qt in.
#pragma once

#include <QString>
