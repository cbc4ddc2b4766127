#pragma once

#include <string>
#include <string_view>

// The running program's folder; "" when it cannot be told.
std::string ProgramFolder();

// The user's folder for the settings of application `app`, from the
// environment: on Linux UserAppFolderFrom(XDG_CONFIG_HOME, HOME); on Windows
// %APPDATA%\app. "" when there is none.
std::string UserAppFolder(std::string_view app);

// The XDG rule: $XDG_CONFIG_HOME/app when that variable holds an absolute
// path (relative ones are invalid), else $HOME/.config/app; "" without a
// home. The arguments are the two variables' values (null when unset).
std::string UserAppFolderFrom(const char* xdgConfigHome, const char* home, std::string_view app);

// Makes the folder `path` (its parent must exist), readable by its user only
// where the system has file modes (0700: the settings inside hold
// passwords). 0, or -1 with errno set (EEXIST when it is there already).
int MakePrivateFolder(const std::string& path);
