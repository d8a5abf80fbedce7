#pragma once
// Windows-style paths and the library's own settings.
//
// Paths: "%TEMP%" (and any %NAME% of the environment) expands; a drive path
// such as "c:\work\Erro.wav" lives under a configurable drive root
// (<root>/c/work/Erro.wav); ".\" is the working folder; backslashes become
// slashes; each existing component is found without regard to case, as on the
// workstation's file system.
//
// Settings: "section/key" values looked up, in this order, in values set by the
// program (tests), the environment (QUORVANE_SECTION_KEY, upper case) and the
// settings file (QUORVANE_SETTINGS, else ~/.config/quorvane/quorvane.ini).
// Known keys: "database/role_password", "paths/drive_root", "sound/folder",
// "ports/LPT1".."ports/COM4". Values are never logged.

#include <QString>

// Maps a path as the system writes it to a local path.
QString MapWindowsPath(const QString& path);

namespace LibrarySettings {
// The value of "section/key", or `def` when no source has it.
QString Value(const QString& key, const QString& def = QString());
// Sets a value for this process, above every other source; Unset takes it away.
void Set(const QString& key, const QString& value);
void Unset(const QString& key);
// The settings file in use (it may not exist).
QString SettingsFile();
// Folder under which drive paths live.
QString DriveRoot();
}  // namespace LibrarySettings
