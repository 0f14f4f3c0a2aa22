// What the windows tell the player when the statistics file fails them, in German.
#pragma once

#include <QString>

#include <filesystem>
#include <system_error>

QString ladefehler_text(const std::filesystem::path& datei, const std::error_code& fehler);
QString speicherfehler_text(const std::filesystem::path& datei, const std::error_code& fehler);
