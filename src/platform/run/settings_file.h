// What the viewer keeps between runs: the volume and whether the sound is off, in a small text
// file, $XDG_CONFIG_HOME/glimmora/settings (or ~/.config/glimmora/settings). Only a run in a
// window reads or writes it; a stepped run never does, so captures stay the same everywhere.
#pragma once
#include <cstddef>
#include <cstdint>

struct ViewerSettings {
    int32_t volumePercent = 100;  // 0 to 100
    bool muted = false;
};

// The file's path from the environment's values (either may be null): XDG_CONFIG_HOME when it is
// an absolute path, else HOME/.config. False when neither gives one, or it does not fit.
bool settingsPath(const char* configHome, const char* home, char* path, size_t size);

enum class SettingsRead { read, missing, damaged };

// Reads the file into *settings. A missing file leaves the defaults; a damaged one (an unknown
// line, a value out of range, a line too long) leaves them too, and problem says what is wrong.
SettingsRead readSettings(const char* path, ViewerSettings* settings, char* problem, size_t problemSize);

// Writes the file whole or not at all: into a temporary file beside it, then renamed over it;
// makes the folders on the way. False with problem set when it cannot.
bool writeSettings(const char* path, const ViewerSettings& settings, char* problem, size_t problemSize);
