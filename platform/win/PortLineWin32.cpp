#include "platform/PortLine.h"
#include "platform/SystemLine.h"

// On Windows the program names COM ports only: the network line
// ("tcp://", "rfc2217://") is built on POSIX sockets and is not offered here.
std::unique_ptr<SerialLine> MakePortLine() {
    return MakeSystemLine();
}
