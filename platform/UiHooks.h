#pragma once

// How the core reaches a window without knowing one. Each hook is a plain
// function pointer that a front end may set once at start-up; without a window
// the defaults below apply.

// A message box with one OK button; returns after the user closed it.
// May be called on a worker thread. Default: the caption and text on stderr.
using MessageBoxHook = void (*)(const char* text, const char* caption);

void SetMessageBoxHook(MessageBoxHook hook);

// Shows `text` with the caption "错误" through the hook.
void ShowErrorBox(const char* text);
