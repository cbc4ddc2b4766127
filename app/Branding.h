#pragma once

#include <QString>

// What the window says about its maker: the banner's three lines, the web
// address a click on the banner opens, and the about box's second line.
// Section "UI" of the settings file may replace each (keys "BANNER",
// "WEBSITE", "ABOUT"; in "BANNER" the two characters \n break the line);
// otherwise the project's own texts apply.
struct Branding {
    QString bannerText;
    QString webAddress;
    QString aboutLine;
};

Branding LoadBranding();

// True for an absolute http or https address with a host: nothing else is
// handed to the desktop, so a settings file cannot make a click run a program
// or open a local file.
bool IsWebAddress(const QString& address);

// Opens `address` with the desktop's web browser when it is a web address;
// otherwise, or when there is no browser, nothing happens.
void OpenWebAddress(const QString& address);
