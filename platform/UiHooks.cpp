/*
 * Error messages go through an atomically held function pointer that a front end may replace; a
 * null hook restores printing to stderr.
 */
#include "platform/UiHooks.h"

#include <atomic>
#include <cstdio>

#include "platform/Texts.h"

namespace {

void PrintToStderr(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

std::atomic<MessageBoxHook> messageBoxHook{PrintToStderr};

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    messageBoxHook = hook ? hook : PrintToStderr;
}

void ShowErrorBox(const char* text) {
    messageBoxHook.load()(text, Text(TextId::kErrorCaption).c_str());
}
