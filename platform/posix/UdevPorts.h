#pragma once

#include <memory>

#include "platform/PortInfo.h"

// The udev database: where a port's stable /dev/serial/by-id/ name and its USB
// description come from. Null when the system has no udev database (many
// containers have no /run/udev); the ports are then listed without details.
std::unique_ptr<PortDatabase> OpenUdevDatabase();

// Ports of the tty subsystem as they are added and removed. The events come
// from udev once its rules have run (the by-id links exist by then), or
// straight from the kernel where no udev daemon runs. Null when neither can
// be watched.
std::unique_ptr<PortMonitor> OpenUdevMonitor();

// True when the udev database is there to be asked.
bool UdevDatabaseAvailable();
