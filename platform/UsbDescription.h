#pragma once

#include <functional>
#include <string>

// A property of a device in the udev database ("ID_VENDOR_ENC"), "" when unset.
using PropertyLookup = std::function<std::string(const char* key)>;

// How a USB serial adapter is described in the port lists: vendor, product and
// serial number, "FTDI FT232R USB UART (A50285BI)". Vendor and product are the
// names the device gives itself; where it gives none (udev then reports the
// bare hexadecimal id), the names of the USB id database. "" for a port
// without USB properties (a UART on the main board).
std::string UsbDescription(const PropertyLookup& property);

// Undoes udev's escapes of the *_ENC properties ("USB\x20UART" is "USB UART");
// what is not UTF-8 becomes U+FFFD, control characters (C0 and C1) spaces.
std::string DecodeUdevEscapes(const std::string& text);
