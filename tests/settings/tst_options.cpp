/*
 * Tests how Options reads, defaults and saves the options.ini file in an app folder given to its
 * constructor. init gives each test, and each data row, a new empty temporary folder. The tests
 * copy a fixture there or write the ini by hand, then build Options on that folder. They compare
 * the accessors, or the bytes save writes, with fixtures under the test data folder. A malformed
 * [db] section must not stop construction; registerEngine, serverAddress and values are expected
 * to throw SettingsError naming the file, the key and the value.
 */
#include "common/systemerror.h"
#include "settings/options.h"
#include "settings/settingserror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;
using tarvex::Options;
using tarvex::OptionValues;
using tarvex::OutputNaming;
using tarvex::RegisterEngine;
using tarvex::ServerAddress;

// These declarations let QTest::addColumn and QFETCH carry RegisterEngine and ServerAddress in
// data rows.
Q_DECLARE_METATYPE(tarvex::RegisterEngine)
Q_DECLARE_METATYPE(tarvex::ServerAddress)

namespace {

// TARVEX_TEST_DATA_DIR is joined to the folder name by literal concatenation, so the build must
// define it as a quoted string.
QString fixturePath(const QString& name) {
    return QStringLiteral(TARVEX_TEST_DATA_DIR "/settings/") + name;
}

// Returns the whole file, or an empty array when it cannot be opened.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Resetting the pointer destroys the previous QTemporaryDir, which removes that folder and
        // everything the last test wrote into it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void noFileGivesDefaults();
    void readsHandEditedFile();
    void savesEveryKeyInOrder();
    void saveOverHandEditedFileKeepsOtherLines();
    void failedSaveNamesTheFile();
    void foldersInsideTheAppFolderAreSavedRelative_data();
    void foldersInsideTheAppFolderAreSavedRelative();
    void outputFoldersAreAbsolute_data();
    void outputFoldersAreAbsolute();
    void readsTheRegisterLocation_data();
    void readsTheRegisterLocation();
    void malformedRegisterLocationNamesKeyAndValue_data();
    void malformedRegisterLocationNamesKeyAndValue();

private:
    // Keeps the trailing slash because Options takes the folder in this form and the tests build
    // file paths by plain concatenation.
    QString appDir() const { return m_dir->path() + u'/'; }

    // Held through a pointer so init can swap in a new folder before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// With no ini present, each accessor gives its default and every output naming points at Files
// inside the app folder. The last check shows that reading defaults writes nothing.
void TestOptions::noFileGivesDefaults() {
    const Options options(appDir());
    const QString files = appDir() + u"Files"_s;

    QCOMPARE(options.iniPath(), appDir() + u"options.ini"_s);
    QCOMPARE(options.defaultOutputFolder(), files);
    QCOMPARE(options.header(), QString());
    QCOMPARE(options.mainFont(), 8);
    QCOMPARE(options.scriptPrefix(), QString());
    QVERIFY(!options.remarkCommandsAllowed());
    // The last member of each naming is the same name as its ini section ([script], [flow],
    // [xls]); the flag is false by default for all three.
    QCOMPARE(options.smartKeyNaming(), (OutputNaming{files, u"Tarvex-Rules"_s, false, u"script"_s}));
    QCOMPARE(options.smartFlowNaming(), (OutputNaming{files, u"Tarvex-SmartFlow"_s, false, u"flow"_s}));
    QCOMPARE(options.workbookNaming(), (OutputNaming{files, u"Tarvex_comissions"_s, false, u"xls"_s}));
    QVERIFY(options.groupTasks().isEmpty());
    QCOMPARE(options.registerEngine(), RegisterEngine::Sqlite);
    QCOMPARE(options.serverAddress(), ServerAddress());
    QVERIFY(!QFile::exists(options.iniPath()));
}

// The fixture holds values that do not parse, and each falls back to its default. mainFont "12pt"
// gives 8. A date key of 2 or of a word leaves that naming's flag false.
void TestOptions::readsHandEditedFile() {
    QVERIFY(QFile::copy(fixturePath(u"options-hand.ini"_s), appDir() + u"options.ini"_s));
    const Options options(appDir());

    QCOMPARE(options.header(), u"Касса 3"_s);
    QCOMPARE(options.mainFont(), 8); // "12pt" is no integer
    QCOMPARE(options.scriptPrefix(), u"RT;RM"_s);
    QVERIFY(options.remarkCommandsAllowed());
    QCOMPARE(options.smartKeyNaming(), (OutputNaming{u"/srv/scripts"_s, u"Tarvex-Rules"_s, true, u"script"_s}));
    QCOMPARE(options.smartFlowNaming(), (OutputNaming{u"/srv/other"_s, u"Flow-Office"_s, false, u"flow"_s})); // date=2
    QCOMPARE(options.workbookNaming(),
             (OutputNaming{u"/srv/Отчёты"_s, u"Tarvex_comissions"_s, false, u"xls"_s})); // date=word
    // groupTasks gives the ticked box names from the file's [group] section.
    QCOMPARE(options.groupTasks(), (QStringList{u"cbSFrmk"_s, u"cbXL"_s}));
}

// Saves into an empty folder and compares byte for byte with saved-fresh.ini. The "/not/used"
// paths are ignored, because the flow folder is taken from scriptsPath.
void TestOptions::savesEveryKeyInOrder() {
    OptionValues settings;
    settings.header = u"Офис 2"_s;
    settings.mainFont = 12;
    settings.remarkCommandsAllowed = true;
    settings.scriptsPath = u"/opt/tarvex/Files"_s;
    settings.smartKey = {u"/not/used"_s, u"Tarvex-Rules"_s, false};
    settings.smartFlow = {u"/not/used"_s, u"Tarvex-SmartFlow"_s, true};
    settings.workbook = {u"/srv/Отчёты"_s, u"Tarvex_comissions"_s, false};
    // The boxes are given as cbCSV then cbSFrmk but read back as cbSFrmk then cbCSV, so the box
    // order, not the list order, decides.
    settings.tickedTasks = {u"cbCSV"_s, u"cbSFrmk"_s}; // written in the fixed order of the boxes
    settings.registerEngine = RegisterEngine::Postgres;
    settings.serverAddress = {u"db.office.local"_s, 5433, u"tarvex"_s, u"agent"_s, u"require"_s};

    Options options(appDir());
    QVERIFY(options.save(settings));
    // A successful save leaves errorString empty.
    QVERIFY(options.errorString().isEmpty());

    // Each key is added where the write before it left the file, so the layout shows the order of the writes.
    QCOMPARE(readBytes(options.iniPath()), readBytes(fixturePath(u"saved-fresh.ini"_s)));
    QCOMPARE(options.smartFlowNaming().path, u"/opt/tarvex/Files"_s);
    QCOMPARE(options.groupTasks(), (QStringList{u"cbSFrmk"_s, u"cbCSV"_s}));
}

// Saves over the hand-edited file; lines that save does not own must survive, as
// options-hand-saved.ini shows.
void TestOptions::saveOverHandEditedFileKeepsOtherLines() {
    // QFile::copy carries over the fixture's permissions, so the copy is made owner-writable
    // before save overwrites it.
    QVERIFY(QFile::copy(fixturePath(u"options-hand.ini"_s), appDir() + u"options.ini"_s));
    QVERIFY(QFile::setPermissions(appDir() + u"options.ini"_s, QFile::ReadOwner | QFile::WriteOwner));

    OptionValues settings;
    settings.header = u"Касса 4"_s;
    settings.mainFont = 14;
    settings.scriptPrefix = u"RT;RM"_s;
    settings.scriptsPath = u"/srv/scripts2"_s;
    settings.smartKey = {QString(), u"Tarvex-Rules"_s, true};
    settings.smartFlow = {QString(), u"Flow-Office"_s, false};
    settings.workbook = {u"/srv/Отчёты"_s, u"Tarvex_comissions"_s, true};

    Options options(appDir());
    QVERIFY(options.save(settings));

    // The flow folder follows the scripts folder, and no ticked task leaves no group section.
    QCOMPARE(readBytes(options.iniPath()), readBytes(fixturePath(u"options-hand-saved.ini"_s)));
    QCOMPARE(options.smartFlowNaming().path, u"/srv/scripts2"_s);
    // tickedTasks is left empty, so after the save no group section remains and groupTasks reads
    // back empty.
    QVERIFY(options.groupTasks().isEmpty());
}

// A plain file named "plain" is used as the app folder, so writing plain/options.ini fails with
// ENOTDIR. save returns false, and errorString holds the full ini path and the system's text for
// that error.
void TestOptions::failedSaveNamesTheFile() {
    QFile plain(appDir() + u"plain"_s);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    Options options(appDir() + u"plain/"_s);
    OptionValues settings;
    settings.tickedTasks = {u"cbCSV"_s};
    QVERIFY(!options.save(settings));
    QCOMPARE(options.errorString(), u"Не удалось записать файл настроек %1plain/options.ini: %2"_s.arg(
                                        appDir(), tarvex::systemErrorText(ENOTDIR)));
}

// "<app>" is replaced by the temporary folder without its slash; "<chosen>" means the path is
// written back exactly as chosen.
void TestOptions::foldersInsideTheAppFolderAreSavedRelative_data() {
    QTest::addColumn<QString>("chosen");  // <app>: the app folder, without its trailing "/"
    QTest::addColumn<QString>("written"); // <chosen>: written as chosen
    QTest::newRow("the default folder") << u"<app>/Files"_s << u"Files"_s;
    // A trailing slash on a folder inside the app folder is dropped from the written relative
    // path.
    QTest::newRow("a folder below it") << u"<app>/Files/Скрипты/"_s << u"Files/Скрипты"_s;
    QTest::newRow("the app folder itself") << u"<app>"_s << u"."_s;
    QTest::newRow("outside, through ..") << u"<app>/../Общая"_s << u"<chosen>"_s;
    // This folder's path begins with the app folder's path text but lies outside it, so it must
    // stay absolute.
    QTest::newRow("a sibling with the same beginning") << u"<app>-2/Files"_s << u"<chosen>"_s;
    QTest::newRow("elsewhere") << u"/srv/Отчёты"_s << u"<chosen>"_s;
}

// A copy of the program's folder then writes into its own folders, as the demo options have it.
void TestOptions::foldersInsideTheAppFolderAreSavedRelative() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // Substitutes the real folder so both columns hold concrete paths before save runs.
    chosen.replace(u"<app>"_s, m_dir->path());
    if (written == u"<chosen>"_s)
        written = chosen;

    OptionValues settings;
    settings.scriptsPath = chosen;
    settings.workbook = {chosen, u"Tarvex_comissions"_s, false};
    Options options(appDir());
    QVERIFY(options.save(settings));
    // All three sections report the same written form, because flow and script both follow
    // scriptsPath and the workbook was given the same folder.
    for (const QStringView section : {u"script", u"flow", u"xls"})
        QCOMPARE(options.configuredFolder(section), written);
    // Read back, the relative form resolves against the app folder to the chosen folder; cleanPath
    // absorbs the differences in "..", "." and trailing slashes.
    QCOMPARE(QDir::cleanPath(options.workbookNaming().path), QDir::cleanPath(chosen));
}

// Each row's path goes into [script], [flow] and [xls] alike; an empty expected means the app
// folder itself.
void TestOptions::outputFoldersAreAbsolute_data() {
    QTest::addColumn<QByteArray>("path");  // as written in each section
    QTest::addColumn<QString>("expected"); // after the app folder
    QTest::newRow("relative") << QByteArray("out") << u"out"_s;
    // "./a/../Выгрузка/" cleans to the subfolder Выгрузка directly under the app folder.
    QTest::newRow("relative with dots") << QByteArray("./a/../Выгрузка/") << u"Выгрузка"_s;
    QTest::newRow("empty is the app folder") << QByteArray() << QString();
    QTest::newRow("dot is the app folder") << QByteArray(".") << QString();
}

void TestOptions::outputFoldersAreAbsolute() {
    QFETCH(QByteArray, path);
    QFETCH(QString, expected);
    QFile ini(appDir() + u"options.ini"_s);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    for (const char* section : {"script", "flow", "xls"})
        ini.write("[" + QByteArray(section) + "]\r\npath=" + path + "\r\n");
    ini.close();

    // The working folder plays no part, and the app folder may be given relative to it.
    const QString folder = expected.isEmpty() ? m_dir->path() : appDir() + expected;
    const QString workingFolder = QDir::currentPath();
    // Options is built from a path relative to the root while the root is current. The original
    // working folder is back before any accessor runs, so the checks pass only if that relative
    // path was resolved against the root.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    const Options options(QDir::root().relativeFilePath(appDir()));
    QVERIFY(QDir::setCurrent(workingFolder));
    QCOMPARE(options.smartKeyNaming().path, folder);
    QCOMPARE(options.smartFlowNaming().path, folder);
    QCOMPARE(options.workbookNaming().path, folder);
    // The default output folder stays at Files, whatever the sections say.
    QCOMPARE(options.defaultOutputFolder(), appDir() + u"Files"_s);
}

// Each row supplies the body of [db]. Absent, empty or "sqlite" drivers all mean SQLite. The
// driver value is trimmed and its case ignored. An empty port leaves the address at its default.
// Port 65535 and a socket folder as host are accepted.
void TestOptions::readsTheRegisterLocation_data() {
    QTest::addColumn<QByteArray>("db"); // the lines of section db
    QTest::addColumn<RegisterEngine>("engine");
    QTest::addColumn<ServerAddress>("address");
    QTest::newRow("no keys") << QByteArray() << RegisterEngine::Sqlite << ServerAddress();
    QTest::newRow("sqlite") << QByteArray("driver=sqlite\n") << RegisterEngine::Sqlite << ServerAddress();
    QTest::newRow("empty driver") << QByteArray("driver=\n") << RegisterEngine::Sqlite << ServerAddress();
    QTest::newRow("every key")
        << QByteArray("driver=postgresql\nhost=10.0.0.5\nport=5433\nname=Реестр\nuser=agent\nsslmode=verify-full\n")
        << RegisterEngine::Postgres << ServerAddress{u"10.0.0.5"_s, 5433, u"Реестр"_s, u"agent"_s, u"verify-full"_s};
    QTest::newRow("letter case and blanks of the driver")
        << QByteArray("driver= PostgreSQL \nport=\n") << RegisterEngine::Postgres << ServerAddress();
    QTest::newRow("socket folder, highest port")
        << QByteArray("driver=postgresql\nhost=/run/postgresql\nport=65535\n") << RegisterEngine::Postgres
        << ServerAddress{u"/run/postgresql"_s, 65535, QString(), QString(), QString()};
}

void TestOptions::readsTheRegisterLocation() {
    QFETCH(QByteArray, db);
    QFETCH(RegisterEngine, engine);
    QFETCH(ServerAddress, address);
    QFile ini(appDir() + u"options.ini"_s);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // LF line ends here, and a [params] section before [db], so [db] is found even when it is not
    // first.
    ini.write("[params]\nheader=x\n[db]\n" + db);
    ini.close();
    const Options options(appDir());
    QCOMPARE(options.registerEngine(), engine);
    QCOMPARE(options.serverAddress(), address);
}

// Each row has one bad key; the message is everything after the ini path in the SettingsError
// text.
void TestOptions::malformedRegisterLocationNamesKeyAndValue_data() {
    QTest::addColumn<QByteArray>("db");
    QTest::addColumn<QString>("message"); // after the file's path
    QTest::newRow("unknown driver") << QByteArray("driver=mysql\n")
                                    << u" в разделе [db] ключ driver = «mysql»: ожидается sqlite (файл реестра в папке "
                                       u"программы) или postgresql."_s;
    // Ports must lie in 1..65535. Both 0 and 65536 fail, and so does a number with trailing
    // letters, rather than being cut short.
    QTest::newRow("port 0") << QByteArray("port=0\n")
                            << u" в разделе [db] ключ port = «0»: ожидается номер порта от 1 до 65535."_s;
    QTest::newRow("port too high") << QByteArray("port=65536\n")
                                   << u" в разделе [db] ключ port = «65536»: ожидается номер порта от 1 до 65535."_s;
    QTest::newRow("port in words") << QByteArray("port=5432a\n")
                                   << u" в разделе [db] ключ port = «5432a»: ожидается номер порта от 1 до 65535."_s;
    // The sslmode value is matched case-sensitively, so "Require" fails while "require" is
    // accepted elsewhere in these tests.
    QTest::newRow("unknown sslmode")
        << QByteArray("sslmode=Require\n")
        << u" в разделе [db] ключ sslmode = «Require»: ожидается один из режимов: disable, allow, prefer, require, "
           u"verify-ca, verify-full."_s;
}

void TestOptions::malformedRegisterLocationNamesKeyAndValue() {
    QFETCH(QByteArray, db);
    QFETCH(QString, message);
    QFile ini(appDir() + u"options.ini"_s);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[db]\n" + db);
    ini.close();
    // Construction with a malformed [db] section is outside any try block, so it must not throw.
    const Options options(appDir());
    const QString expected = u"В файле настроек "_s + options.iniPath() + message;
    // Returns the SettingsError message, or an empty string when nothing is thrown, so a missing
    // throw fails the comparison; other exception types are not caught.
    const auto thrownBy = [](const auto& read) {
        try {
            read();
        } catch (const tarvex::SettingsError& error) {
            return error.message();
        }
        return QString();
    };
    // Driver rows are checked through registerEngine and the other keys through serverAddress;
    // values must report the same message for either kind.
    const QString fromPart = db.startsWith("driver") ? thrownBy([&] { options.registerEngine(); })
                                                     : thrownBy([&] { options.serverAddress(); });
    QCOMPARE(fromPart, expected);
    QCOMPARE(thrownBy([&] { options.values(); }), expected); // the settings window hears of it too
}

// QTEST_GUILESS_MAIN supplies a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
