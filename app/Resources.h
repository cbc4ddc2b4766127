#pragma once

// Makes the compiled-in images (":/images/...") available. The resources live
// in a static library, whose registration the linker would otherwise drop.
// Idempotent.
void LoadAppResources();

class QIcon;

// The application icon (resource 128).
QIcon AppIcon();
