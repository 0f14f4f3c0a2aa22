// A core header that no core source includes, only the main window: it brings Qt in.
#pragma once

#include <QString>

QString faktor();
