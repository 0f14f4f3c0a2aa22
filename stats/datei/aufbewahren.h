// Keeping a statistics file aside before anything replaces it, under the first free name of
// its path + ".alt", ".alt-2", …
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// A new file under the free name with `inhalt`, all the bytes of the file: the file itself
// stays, so a link to it and its mode, owner and group are untouched.
std::filesystem::path als_kopie_aufbewahren(const std::filesystem::path& pfad,
                                            std::string_view inhalt, std::error_code& fehler);

// The entry at `pfad` itself moved to the free name, for what cannot be copied: what could
// not be read, or a file larger than the game reads.
std::filesystem::path verschoben_aufbewahren(const std::filesystem::path& pfad,
                                             std::error_code& fehler);
