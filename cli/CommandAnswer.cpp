/*
 * Cuts one answer out of a device reply, masks any password in it, then decodes and escapes it for
 * printing.
 */
#include "cli/CommandAnswer.h"

#include "device/ControlEscapes.h"
#include "device/LogMasking.h"
#include "platform/CodePage.h"

std::string CommandAnswer(std::string_view command, const char* reply, bool showSecrets) {
    std::string_view text(reply);
    if (!text.starts_with('+')) {
        size_t start = text.find("OK");
        if (start == std::string_view::npos) start = text.find("ERROR,");
        if (start == std::string_view::npos) return {};
        text.remove_prefix(start);
    }
    // When there is no line end, npos makes substr keep the rest of the text.
    std::string answer(text.substr(0, text.find_first_of("\r\n")));
    if (!showSecrets) MaskPassword(command, answer.data(), LogLineKind::Reply);
    return EscapeControls(DeviceToUtf8(answer));
}
