// Parameter sets in files the user chooses: saved and opened through the file
// dialogs, which start at the file last used; a cancelled dialog or a file
// without a parameter set changes nothing.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

#include "app/ParamSetFiles.h"
#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/CodePage.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

namespace {

// What the file dialog offered when it opened, and how it was answered.
struct DialogSeen {
    // The folder the dialog showed as it opened, taken from its absolute path.
    QString folder;
    // The file name the dialog offered at first, without its folder.
    QString file;
};

// Answers the next file dialog with `path`, or cancels it when `path` is empty.
DialogSeen Answer(const QString& path, const std::function<void()>& open) {
    DialogSeen seen;
    // Built before the watcher so that each dialog it sees is answered with the same chosen path.
    const auto choose = ModalWatcher::ChooseFile(path);
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        if (seen.folder.isEmpty()) {  // as it opened, not as a first answer left it
            seen.folder = files->directory().absolutePath();
            seen.file = QFileInfo(files->selectedFiles().value(0)).fileName();
        }
        // An empty path rejects the dialog, as the user's cancel would.
        if (path.isEmpty())
            static_cast<QDialog*>(files)->reject();
        else
            choose(dialog);
    });
    open();
    // Anything other than exactly one dialog only warns; if none opened, `seen` comes back empty.
    if (watcher.Seen() != 1) qWarning("%d file dialogs seen", watcher.Seen());
    return seen;
}

// The program's one live parameter block, shared by every test here, so each test first stores its
// own apnUser.
DtuParams& Block() {
    return ProgramDevice()->Params();
}

QString ApnUser() {
    return QString::fromStdString(DeviceToUtf8(Block().apnUser));
}

}  // namespace

class ParamSetFilesTest : public QObject {
    Q_OBJECT
private slots:
    void SavedAndOpenedAgainFromTheFileLastUsed();
    void CancelledDialogsChangeNothing();
    void FileWithoutAParameterSetLeavesTheBlock();
};

void ParamSetFilesTest::SavedAndOpenedAgainFromTheFileLastUsed() {
    // Settings with nothing stored, so there is no last file yet and the first dialog starts in
    // the home folder.
    TestSettings settings("");
    // Compared at the end: saving to a chosen file must not touch the stored settings.
    const QByteArray settingsBefore = settings.Bytes();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("客户甲.ini"));
    QWidget parent;
    ParamSetFiles files(&parent, *ProgramDevice());
    StoreUtf8InField("用户", Block().apnUser, sizeof Block().apnUser);

    // Counts calls to the callback SaveAs is given: once for the save that goes ahead, none after
    // a cancel.
    int storedPage = 0;
    const DialogSeen firstSave = Answer(path, [&] { files.SaveAs([&] { ++storedPage; }); });
    QCOMPARE(firstSave.folder, QDir::homePath());
    QCOMPARE(firstSave.file, QStringLiteral("参数.ini"));
    QCOMPARE(storedPage, 1);
    QCOMPARE(files.LastPath(), path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The parameter set is written as an [AT] section with CRLF line ends.
    QVERIFY2(bytes.startsWith("[AT]\r\n"), bytes.constData());
    // FileBytes puts the expected line into the bytes the file holds, so the comparison works on
    // raw bytes.
    QVERIFY(bytes.contains(TestSettings::FileBytes("\r\nAT_GPRS_USR=用户\r\n")));
    QCOMPARE(settings.Bytes(), settingsBefore);

    // Cleared so that only a successful Open can bring the value back.
    StoreUtf8InField("", Block().apnUser, sizeof Block().apnUser);
    bool loaded = false;
    const DialogSeen open = Answer(path, [&] { loaded = files.Open(); });
    // The second dialog starts in the folder of the file just saved, with that file offered.
    QCOMPARE(open.folder, folder.path());
    QCOMPARE(open.file, QStringLiteral("客户甲.ini"));
    QVERIFY(loaded);
    QCOMPARE(ApnUser(), QStringLiteral("用户"));
}

void ParamSetFilesTest::CancelledDialogsChangeNothing() {
    TestSettings settings("");
    QWidget parent;
    ParamSetFiles files(&parent, *ProgramDevice());
    StoreUtf8InField("kept", Block().apnUser, sizeof Block().apnUser);

    // Starts true so that a false from Open is seen.
    bool loaded = true;
    const DialogSeen open = Answer(QString(), [&] { loaded = files.Open(); });
    QCOMPARE(open.folder, QDir::homePath());
    QVERIFY(!loaded);
    int storedPage = 0;
    Answer(QString(), [&] { files.SaveAs([&] { ++storedPage; }); });
    QCOMPARE(storedPage, 0);
    // A cancelled dialog leaves no last file behind.
    QVERIFY(files.LastPath().isEmpty());
    QCOMPARE(ApnUser(), QStringLiteral("kept"));
}

void ParamSetFilesTest::FileWithoutAParameterSetLeavesTheBlock() {
    TestSettings settings("");
    QTemporaryDir folder;
    // A log line with no [AT] section in it, so Open finds no parameter set.
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("CMD->AT$APN?\r\n");
    file.close();
    QWidget parent;
    ParamSetFiles files(&parent, *ProgramDevice());
    StoreUtf8InField("kept", Block().apnUser, sizeof Block().apnUser);

    bool loaded = true;
    Answer(path, [&] { loaded = files.Open(); });
    QVERIFY(!loaded);
    QCOMPARE(ApnUser(), QStringLiteral("kept"));
    QCOMPARE(files.LastPath(), path);  // the next dialog starts there all the same
}

QTEST_MAIN(ParamSetFilesTest)
#include "ParamSetFilesTest.moc"
