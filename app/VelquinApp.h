#pragma once

#include <QApplication>
#include <QCommandLineOption>
#include <QTranslator>

class QCommandLineParser;

// The application: reads the command line, applies the settings file and the
// device code page, and runs the main window as a modal dialog; the program
// ends when the window closes. The settings file (--config) and the language
// (--lang, [UI] LANGUAGE, the locale) are chosen at construction, and Qt's own
// texts (message box buttons, the edit boxes' context menus) follow that
// language from then on.
class CVelquinApp : public QApplication {
    Q_OBJECT
public:
    CVelquinApp(int& argc, char** argv);

    // Returns the program's exit status.
    int Run();

    // Prints the usage (--help) and ends the program with status 0. Needs no
    // display: call it instead of constructing the application.
    [[noreturn]] static void PrintUsage(int argc, char** argv);

private:
    struct Options {
        QCommandLineOption config;    // --config FILE
        QCommandLineOption language;  // --lang en|zh
    };
    // Adds the options to `parser`.
    static Options DescribeOptions(QCommandLineParser& parser);

    QTranslator qtTexts;
};
