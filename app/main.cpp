/*
 * Prints the version and returns without building the application object, or hands a help option
 * and the full command line to CVelquinApp::PrintUsage; otherwise runs the application and returns
 * its exit code.
 */
#include <cstdio>
#include <string_view>

#include "QuorvelVersion.h"
#include "app/VelquinApp.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    // Answered before the application object exists: that needs a display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // The first version option ends the scan, so no argument after it is looked at.
        if (argument == "--version" || argument == "-v") {
            std::printf("quorvel %s\n", kQuorvelVersion);
            return 0;
        }
        if (argument == "--help" || argument == "-h" || argument == "-?") CVelquinApp::PrintUsage(argc, argv);
    }
    CVelquinApp app(argc, argv);
    return app.Run();
}
