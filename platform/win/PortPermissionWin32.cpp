#include "platform/PortPermission.h"
#include "platform/Texts.h"

// Windows refuses a COM port that another program holds as "access denied",
// which the line reports as busy; a refusal left for here comes from the
// port's own access rules.
std::string PermissionAdvice(const std::string& port) {
    return Text(TextId::kReasonAskAdministrator, {port});
}
