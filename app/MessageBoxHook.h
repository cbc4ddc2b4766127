#pragma once

// Installs (or removes) the window's message box for the core's error
// messages: a box with the given caption, the text and one OK button, shown on
// the UI thread while the calling thread waits, from whichever thread calls.
void InstallMessageBoxHook();
void RemoveMessageBoxHook();
