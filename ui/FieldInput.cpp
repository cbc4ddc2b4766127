#include "ui/FieldInput.h"

#include <string>

#include "params/ParamFields.h"
#include "platform/CodePage.h"

bool FieldTakes(const NamedField& rule, std::string_view text) {
    if (rule.range) {
        for (const char c : text)
            if (c < '0' || c > '9') return false;
    }
    const std::string bytes = Utf8ToDevice(text);
    if (SyntaxFault(rule, bytes) != ValueFault::None) return false;
    return bytes.size() <= rule.maxBytes;
}
