/*
 * Switches the console to UTF-8 for input and output and rebuilds the arguments as UTF-8 from the
 * UTF-16 command line, falling back to the narrow argv if parsing fails.
 */
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>

#include "platform/ProgramStart.h"
#include "platform/win/WideText.h"

std::vector<std::string> StartProgram(int argc, char** argv) {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}
