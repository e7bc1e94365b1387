// tarvex-cli: the register's outputs from the command line, for scripts, scheduled
// jobs and tests. It writes exactly what the desktop program's commands write.

#include "checkcommand.h"
#include "common/hugepageheap.h"
#include "common/tarvexerror.h"
#include "demoregister.h"
#include "findingprinter.h"
#include "generation/generationrun.h"
#include "generation/outputtable.h"
#include "generation/runobserver.h"
#include "settings/appfolder.h"
#include "settings/options.h"
#include "settings/settingserror.h"
#include "store/expiry.h"
#include "store/registercopy.h"
#include "store/registeropening.h"
#include "store/registerstore.h"
#include "store/storeerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <optional>

using namespace Qt::StringLiterals;
using namespace tarvex;

namespace {

const QString kUsage = uR"(Использование:
  tarvex-cli [--app-dir DIR] init-db [--demo]          создать DB/Tarvex.mdb (существующий файл не трогается); --demo — с примером реестра
  tarvex-cli [--app-dir DIR] generate smartkey [--remarks] [--on ДД.ММ.ГГГГ]
  tarvex-cli [--app-dir DIR] generate smartflow [--remarks] [--on ДД.ММ.ГГГГ]
  tarvex-cli [--app-dir DIR] generate excel [--no-fees] [--on ДД.ММ.ГГГГ]
  tarvex-cli [--app-dir DIR] generate csv
  tarvex-cli [--app-dir DIR] generate all [--on ДД.ММ.ГГГГ]   задания раздела [group] файла options.ini, по порядку
  tarvex-cli [--app-dir DIR] check [--on ДД.ММ.ГГГГ]   что скрипты передали бы не так, как набрано; код 1 при ошибках
  tarvex-cli [--app-dir DIR] report expiring [--days N]   договоры и условия, которые кончаются в ближайшие N дней или уже кончились
  tarvex-cli [--app-dir DIR] copy-register --to-server   скопировать DB/Tarvex.mdb в пустые таблицы сервера, с теми же id
  tarvex-cli [--app-dir DIR] copy-register --from-server FILE   записать реестр сервера в новый файл FILE
  tarvex-cli --version

DIR — папка данных: в ней options.ini, DB/Tarvex.mdb и Files/; относительная папка в options.ini
берётся от DIR. При driver=postgresql в разделе [db] файла options.ini команды работают с реестром
на этом сервере PostgreSQL (host, port, name, user, sslmode раздела [db]); пароль берётся из
PGPASSWORD или ~/.pgpass. init-db тогда создаёт таблицы реестра на сервере (но не там, где они уже
есть), а copy-register копирует между DB/Tarvex.mdb и сервером; ни одна из копий ничего не
перезаписывает. Без --app-dir папка данных — папка tarvex-cli, если в ней есть DB/ или options.ini
(скопированная папка программы), иначе $XDG_DATA_HOME/tarvex (~/.local/share/tarvex), где данные
хранит установленная программа.
Полный путь каждого записанного файла печатается отдельной строкой, замечания к записанному скрипту —
в стандартный поток ошибок, каждое один раз. Скрипт с ошибками не записывается. check печатает по
замечанию в строке, сначала ошибки: вид, файл (smartkey, smartflow, both или csv; register — условие
или сбор без авиакомпании), код, id авиакомпании, id условия, поле, текст, последствие, через табуляцию. Ошибки идут в стандартный поток ошибок, и код
завершения тогда не нулевой.

--on записывает файлы на этот день вместо сегодняшнего: скрипты несут только условия, действующие в
этот день, и день стоит в именах и заголовках файлов.
report expiring печатает по строке, через табуляцию: код, id авиакомпании, id условия (пусто для
договора), что кончается (contract или condition), последний день (ГГГГ-ММ-ДД). По умолчанию N —
expirydays раздела [params] файла options.ini (14).
)"_s;

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const QString& message) {
    err() << message << u"\n\n"_s << kUsage;
    return kExitUsage;
}

struct Command {
    QString appDir;
    AppFolderKind appDirKind = AppFolderKind::Given;
    QStringList words;              // the command and its arguments
    QStringList flags;              // the options given other than --app-dir, as "--name"
    QHash<QString, QString> values; // the value of each option that takes one, by "--name"
    bool help = false;
    bool version = false;
};

// Every option of every command; each command then refuses those that are not its own.
struct Option {
    QString name;
    bool takesValue = false;
};
const Option kOptions[] = {{u"app-dir"_s, true}, {u"on"_s, true},  {u"days"_s, true},  {u"remarks"_s}, {u"no-fees"_s},
                           {u"demo"_s},          {u"to-server"_s}, {u"from-server"_s}, {u"version"_s}};

// Why QCommandLineParser refused the arguments, in Russian: it words its own errors only in English.
QString refusalOf(const QCommandLineParser& parser, const QStringList& arguments) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return u"нет такого параметра: %1%2"_s.arg(unknown.first().size() == 1 ? u"-"_s : u"--"_s, unknown.first());
    for (const QString& argument : arguments) {
        for (const Option& option : kOptions) {
            if (!option.takesValue && argument.startsWith(u"--"_s + option.name + u'='))
                return u"у параметра --%1 не бывает значения"_s.arg(option.name);
        }
    }
    return u"после %1 нужно значение"_s.arg(arguments.last()); // the one way left: a value option at the end
}

std::optional<Command> parse(const QStringList& arguments, QString* problem) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOption(help);
    for (const Option& option : kOptions)
        parser.addOption(option.takesValue ? QCommandLineOption(option.name, {}, u"value"_s)
                                           : QCommandLineOption(option.name));
    if (!parser.parse(arguments)) {
        *problem = refusalOf(parser, arguments);
        return std::nullopt;
    }
    Command command;
    command.help = parser.isSet(help);
    command.version = parser.isSet(u"version"_s);
    command.words = parser.positionalArguments();
    for (const Option& option : kOptions) {
        if (!parser.isSet(option.name) || option.name == u"app-dir"_s || option.name == u"version"_s)
            continue;
        const QString flag = u"--"_s + option.name;
        command.flags << flag;
        if (option.takesValue)
            command.values[flag] = parser.value(option.name);
    }
    if (parser.isSet(u"app-dir"_s)) {
        command.appDir = appFolder(parser.value(u"app-dir"_s));
        command.appDirKind = AppFolderKind::Given;
    } else {
        const AppFolder located = locateAppFolder();
        command.appDir = located.path;
        command.appDirKind = located.kind;
    }
    return command; // appDir is empty when no folder was named and there is no user's data folder
}

QString folderInUse(const Command& command) {
    if (command.appDir.isEmpty())
        return noUserDataFolderMessage() + u"\n"_s;
    QString origin;
    switch (command.appDirKind) {
    case AppFolderKind::Portable:
        origin = u"папка tarvex-cli, в ней есть DB/ или options.ini"_s;
        break;
    case AppFolderKind::UserData:
        origin = u"папка данных пользователя"_s;
        break;
    case AppFolderKind::Given:
        origin = u"указана в --app-dir"_s;
        break;
    }
    return u"Папка данных: %1 (%2)\n"_s.arg(command.appDir, origin);
}

// The day of --on, or a null date when it is not given.
std::optional<QDate> onDay(const Command& command, QString* problem) {
    if (!command.values.contains(u"--on"_s))
        return QDate();
    const QString text = command.values.value(u"--on"_s);
    const QDate day = QDate::fromString(text, u"dd.MM.yyyy"_s);
    if (!day.isValid()) {
        *problem = u"после --on нужен день в виде ДД.ММ.ГГГГ, а не «%1»"_s.arg(text);
        return std::nullopt;
    }
    return day;
}

bool onlyFlags(const Command& command, const QStringList& allowed, QString* problem) {
    for (const QString& flag : command.flags) {
        if (!allowed.contains(flag)) {
            *problem = u"у этой команды нет параметра %1"_s.arg(flag);
            return false;
        }
    }
    return true;
}

int initDatabase(const Command& command) {
    const Options options(command.appDir);
    const bool demo = command.flags.contains(u"--demo"_s);
    out() << createChosenRegister(options.registerChoice(), demo ? RegisterFill(addDemoRegister) : RegisterFill())
          << Qt::endl;
    createOutputFolder(command.appDir);
    if (demo) {
        if (const QString written = addDemoOptions(command.appDir); !written.isEmpty())
            out() << written << Qt::endl;
    }
    return 0;
}

// "copy-register": the app folder's register file to the server, or the server's register into a new file.
int copyRegister(const Command& command) {
    const bool toServer = command.flags == QStringList{u"--to-server"_s} && command.words.size() == 1;
    const bool fromServer = command.flags == QStringList{u"--from-server"_s} && command.words.size() == 2;
    if (!toServer && !fromServer)
        return usageError(u"copy-register: укажите --to-server или --from-server и имя файла"_s);
    const Options options(command.appDir);
    options.checkReadable();
    const RegisterChoice choice = options.registerChoice();
    if (!choice.server)
        throw SettingsError(
            u"Реестр не скопирован: в разделе [db] файла %1 не выбран сервер (driver=postgresql)."_s.arg(
                options.iniPath()));
    RegisterStore server;
    openRegister(server, choice, RegisterStore::Use::ForOutputs);
    if (toServer) {
        RegisterStore file;
        file.open(command.appDir, RegisterStore::Use::ForOutputs);
        file.requireIntact();
        copyRegisterToServer(file, server);
        out() << server.place() << Qt::endl;
    } else {
        const QString path = QFileInfo(command.words[1]).absoluteFilePath();
        copyRegisterFromServer(server, path);
        out() << path << Qt::endl;
    }
    return 0;
}

std::optional<GenerationRequest> requestFor(const Command& command, QString* problem) {
    const QString what = command.words.value(1);
    const OutputEntry* output = outputNamed(what);
    if (!output) {
        *problem = what.isEmpty()
                       ? u"generate: не указано, какой файл записать (smartkey, smartflow, excel, csv или all)"_s
                       : u"generate: нет файла «%1» (есть smartkey, smartflow, excel, csv и all)"_s.arg(what);
        return std::nullopt;
    }
    GenerationRequest request;
    request.kind = output->kind;
    QStringList allowed;
    if (output->checked) {
        request.withRemarks = command.flags.contains(u"--remarks"_s);
        allowed << u"--remarks"_s << u"--on"_s;
    } else if (output->kind == OutputKind::Workbook) {
        request.includeFees = !command.flags.contains(u"--no-fees"_s);
        allowed << u"--no-fees"_s << u"--on"_s;
    }
    if (command.words.size() > 2) {
        *problem = u"лишний аргумент «%1»"_s.arg(command.words[2]);
        return std::nullopt;
    }
    if (!onlyFlags(command, allowed, problem))
        return std::nullopt;
    const std::optional<QDate> day = onDay(command, problem);
    if (!day)
        return std::nullopt;
    request.onDay = *day;
    return request;
}

// Prints a result and the findings it leaves to print; true when the file was written.
bool report(const RunResult& result, FindingPrinter& findings) {
    switch (result.status) {
    case RunResult::Status::Written:
        out() << result.filePath << Qt::endl;
        findings.print(err());
        for (const QString& warning : result.warnings)
            err() << warning << Qt::endl;
        return true;
    case RunResult::Status::ScriptErrors:
        err() << result.message << Qt::endl;
        findings.print(err());
        return false;
    case RunResult::Status::Refused:
        findings.drop();
        err() << u"Ошибка сохранения: "_s << result.message << Qt::endl;
        return false;
    case RunResult::Status::Failed:
        findings.drop();
        err() << result.message << Qt::endl;
        return false;
    }
    Q_UNREACHABLE();
}

int generate(const Command& command) {
    QString problem;
    const bool all = command.words.value(1) == u"all"_s;
    std::optional<GenerationRequest> request;
    std::optional<QDate> day = QDate();
    if (all) {
        if (command.words.size() > 2 || !onlyFlags(command, {u"--on"_s}, &problem) || !(day = onDay(command, &problem)))
            return usageError(problem.isEmpty() ? u"у generate all нет аргументов"_s : problem);
    } else if (!(request = requestFor(command, &problem))) {
        return usageError(problem);
    }

    // Settings that exist but cannot be read are an error, not the defaults: the outputs would go elsewhere.
    const Options options(command.appDir);
    options.checkReadable();
    if (all) {
        const CreateAllSelection selection = selectionOf(options.groupTasks());
        if (const QString notice = selectionNotice(selection, options.iniPath()); !notice.isEmpty())
            err() << notice << Qt::endl;
        if (selection.outputs == 0)
            return kExitFailure;
    }
    RegisterStore store;
    openRegister(store, options.registerChoice(), RegisterStore::Use::ForOutputs);
    RunObserver quiet;
    GenerationRun run(store, options, quiet);
    // Each finding is printed once in the run, after the result of the first output it concerns.
    FindingPrinter findings(all);
    run.passFindingsTo(&findings);
    bool allWritten = true;
    const auto reportEach = [&](const RunResult& result) { allWritten = report(result, findings) && allWritten; };
    if (all)
        run.createAll(*day, reportEach);
    else
        reportEach(run.run(*request));
    return allWritten ? 0 : kExitFailure;
}

// "report expiring": what ends soon or has ended, one line each.
int reportExpiring(const Command& command) {
    QString problem;
    if (command.words.value(1) != u"expiring"_s || command.words.size() > 2 ||
        !onlyFlags(command, {u"--days"_s}, &problem))
        return usageError(problem.isEmpty() ? u"report: укажите expiring и больше ничего"_s : problem);
    const Options options(command.appDir);
    int days = 0;
    if (command.values.contains(u"--days"_s)) {
        bool whole = false;
        days = command.values.value(u"--days"_s).toInt(&whole);
        if (!whole || days < 0)
            return usageError(u"после --days нужно целое число дней, 0 или больше"_s);
    } else {
        options.checkReadable();
        days = options.expiryWarningDays();
    }
    RegisterStore store;
    openRegister(store, options.registerChoice(), RegisterStore::Use::ForOutputs);
    store.requireIntact(); // a damaged file would list the wrong days
    QStringList unreadable;
    for (const EndingItem& item : endingSoon(store, QDate::currentDate(), days, &unreadable)) {
        out() << QStringList{item.airCode, QString::number(item.airlineId),
                             item.conditionId ? QString::number(*item.conditionId) : QString(),
                             endingWhatToken(item.what), item.lastDay.toString(Qt::ISODate)}
                     .join(u'\t')
              << u'\n';
    }
    out().flush();
    // A day that cannot be read may be one that has ended: the report is not complete without it.
    for (const QString& row : std::as_const(unreadable))
        err() << u"В реестре %1 не прочитана дата — %2. Исправьте её в окне программы."_s.arg(store.place(), row)
              << Qt::endl;
    return unreadable.isEmpty() ? 0 : kExitFailure;
}

} // namespace

int main(int argc, char* argv[]) {
    growHeapInHugePages();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"tarvex-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION));

    QString problem;
    const std::optional<Command> command = parse(QCoreApplication::arguments(), &problem);
    if (!command)
        return usageError(problem);
    if (command->help) {
        out() << kUsage << u"\n"_s << folderInUse(*command);
        return 0;
    }
    if (command->version) {
        out() << u"tarvex-cli "_s << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    if (command->appDir.isEmpty()) {
        err() << noUserDataFolderMessage() << u" (--app-dir DIR)"_s << Qt::endl;
        return kExitFailure;
    }

    try {
        const QString verb = command->words.value(0);
        if (verb == u"init-db"_s) {
            if (command->words.size() > 1 || !onlyFlags(*command, {u"--demo"_s}, &problem))
                return usageError(problem.isEmpty() ? u"у init-db нет аргументов"_s : problem);
            return initDatabase(*command);
        }
        if (verb == u"copy-register"_s)
            return copyRegister(*command);
        if (verb == u"generate"_s)
            return generate(*command);
        if (verb == u"check"_s) {
            std::optional<QDate> day;
            if (command->words.size() > 1 || !onlyFlags(*command, {u"--on"_s}, &problem) ||
                !(day = onDay(*command, &problem)))
                return usageError(problem.isEmpty() ? u"у check нет аргументов"_s : problem);
            return checkCommand(command->appDir, day->isNull() ? QDate::currentDate() : *day, out());
        }
        if (verb == u"report"_s)
            return reportExpiring(*command);
        return usageError(verb.isEmpty() ? u"не указана команда"_s : u"нет команды «%1»"_s.arg(verb));
    } catch (const TarvexError& error) {
        err() << error.message() << Qt::endl;
        return kExitFailure;
    }
}
