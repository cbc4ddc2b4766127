#include "app/VelquinApp.h"

int main(int argc, char** argv) {
    CVelquinApp app(argc, argv);
    return app.Run();
}
