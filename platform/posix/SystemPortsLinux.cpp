#include <cstdlib>
#include <string>

#include "platform/PortList.h"
#include "platform/SystemPorts.h"
#include "platform/Texts.h"
#include "platform/posix/UdevPorts.h"

namespace {

constexpr const char* kDevFolder = "/dev/";

// The demo (scripts/run.sh) names its simulated DTU's terminal here: a
// pseudo-terminal that no system list holds. It is listed last, by its path,
// and described as what it is.
constexpr const char* kDemoPortVariable = "QUORVEL_DEMO_PORT";

// The names from sysfs, as ever; udev only adds what it knows of each.
class LinuxPorts : public PortSource {
public:
    std::vector<PortInfo> List() override {
        const std::unique_ptr<PortDatabase> database = OpenUdevDatabase();
        std::vector<PortInfo> ports = DescribePorts(ListSerialPorts(), database.get());
        const char* demo = std::getenv(kDemoPortVariable);
        if (demo && demo[0] == '/') ports.push_back({demo, demo, "", Text(TextId::kDemoPortDescription)});
        return ports;
    }
    std::unique_ptr<PortMonitor> Watch() override { return OpenUdevMonitor(); }
};

}  // namespace

PortSource& SystemPorts() {
    static LinuxPorts system;
    return system;
}

std::vector<PortInfo> DescribePorts(const std::vector<std::string>& names, PortDatabase* database) {
    std::vector<PortInfo> ports;
    for (const std::string& name : names) {
        const PortDetails details = database ? database->Describe(name) : PortDetails{};
        ports.push_back({name, kDevFolder + name, details.byId, details.description});
    }
    return ports;
}
