// What a file operation was doing when it failed; the windows name it.
#pragma once

enum class Schritt { anlegen, lesen, sperren, schreiben };
