/*
 * Applies the XDG rule: an absolute XDG_CONFIG_HOME wins, else a non-empty HOME's .config, else
 * "".
 */
#include "platform/ProgramPlaces.h"

std::string UserAppFolderFrom(const char* xdgConfigHome, const char* home, std::string_view app) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/" + std::string(app);
    if (home && home[0] != '\0') return std::string(home) + "/.config/" + std::string(app);
    return {};
}
