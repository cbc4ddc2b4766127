/*
 * Sets up the application in two passes over the command line. The constructor picks the settings
 * file and language leniently before any text exists. Run then checks the line strictly, applies
 * the code page and icon, and runs the main window modally. DescribeOptions is the one place the
 * options are defined, so the constructor, Run and PrintUsage all parse the same set. The exit
 * status comes from the signal watcher, not from the dialog's result.
 */
#include "app/VelquinApp.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <cstdio>

#include "QuorvelVersion.h"
#include "app/Resources.h"
#include "app/SignalQuit.h"
#include "app/VelquinDlg.h"
#include "device/LanguageSetting.h"
#include "device/Settings.h"
#include "platform/Language.h"

namespace {

// Status for a --lang value that Run rejects; QCommandLineParser::process ends the program by
// itself on the other command-line errors.
constexpr int kExitWrongCommandLine = 2;

}  // namespace

CVelquinApp::CVelquinApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quorvel"));
    setApplicationVersion(QString::fromUtf8(kQuorvelVersion));
    // The menu entry's name: the desktop matches the window to its entry and icon.
    setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));

    // The settings file and the language before any text exists; a wrong
    // command line is said by Run.
    QCommandLineParser parser;
    const Options options = DescribeOptions(parser);
    // Unlike process, parse neither prints nor exits on an unknown option or --help, so those
    // errors wait for Run.
    parser.parse(arguments());
    if (parser.isSet(options.config))
        SetSettingsFile(QFileInfo(parser.value(options.config)).absoluteFilePath().toStdString());
    // With no --lang the value is empty; what that chooses is left to ChooseProgramLanguage.
    ChooseProgramLanguage(parser.value(options.language).toStdString());
    // Qt's own texts are English; without its translations (qt6-translations-l10n)
    // they stay English in a Chinese window too.
    if (CurrentLanguage() == Language::kChinese &&
        qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts);
}

CVelquinApp::Options CVelquinApp::DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Configures a cellular DTU over a serial port."));
    parser.addHelpOption();
    parser.addVersionOption();
    Options options{
        QCommandLineOption(QStringLiteral("config"),
                           QStringLiteral("The settings file to use in place of config.ini."),
                           QStringLiteral("FILE")),
        QCommandLineOption(QStringLiteral("lang"),
                           QStringLiteral("The window's language for this run: en or zh (not stored)."),
                           QStringLiteral("LANGUAGE")),
    };
    parser.addOption(options.config);
    parser.addOption(options.language);
    return options;
}

void CVelquinApp::PrintUsage(int argc, char** argv) {
    // showHelp runs against an application instance; a core application needs no display.
    const QCoreApplication console(argc, argv);
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.showHelp(0);
}

int CVelquinApp::Run() {
    QCommandLineParser parser;
    const Options options = DescribeOptions(parser);
    parser.process(*this);
    if (parser.isSet(options.language) && !LanguageNamed(parser.value(options.language).toStdString())) {
        std::fprintf(stderr, "quorvel: --lang takes en or zh, not \"%s\"\n",
                     qPrintable(parser.value(options.language)));
        return kExitWrongCommandLine;
    }

    ApplyCodePageSetting();
    setWindowIcon(AppIcon());

    SignalQuit signalQuit;
    CVelquinDlg window;
    signalQuit.Watch(&window);
    window.exec();
    // The watcher's status, not exec's result, ends the program.
    return signalQuit.ExitCode();
}
