#include "app/VelquinApp.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>

#include "QuorvelVersion.h"
#include "app/Resources.h"
#include "app/SignalQuit.h"
#include "app/VelquinDlg.h"
#include "device/Settings.h"

CVelquinApp::CVelquinApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quorvel"));
    setApplicationVersion(QString::fromUtf8(kQuorvelVersion));
    // The menu entry's name: the desktop matches the window to its entry and icon.
    setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    // Without Qt's translations (qt6-translations-l10n) its texts stay English.
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts);
}

QCommandLineOption CVelquinApp::DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Configures a cellular DTU over a serial port."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("The settings file to use in place of config.ini."),
                                    QStringLiteral("FILE"));
    parser.addOption(config);
    return config;
}

void CVelquinApp::PrintUsage(int argc, char** argv) {
    const QCoreApplication console(argc, argv);
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.showHelp(0);
}

int CVelquinApp::Run() {
    QCommandLineParser parser;
    const QCommandLineOption config = DescribeOptions(parser);
    parser.process(*this);

    if (parser.isSet(config))
        SetSettingsFile(QFileInfo(parser.value(config)).absoluteFilePath().toStdString());
    ApplyCodePageSetting();
    setWindowIcon(AppIcon());

    SignalQuit signalQuit;
    CVelquinDlg window;
    signalQuit.Watch(&window);
    window.exec();
    return signalQuit.ExitCode();
}
