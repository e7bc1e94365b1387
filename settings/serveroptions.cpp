/*
 * Reads and writes the [db] section of the settings file: which engine holds the register and, for
 * a server, where it is. Each read value is trimmed, and any value the program does not accept
 * throws SettingsError through refuse(). That message names the file's absolute path, the key, the
 * value and what is expected. registerChoice() joins the engine and the address, and
 * saveServerKeys() writes both back in the form the readers accept.
 */
#include "options.h"
#include "settingserror.h"

#include "iniquery.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

constexpr QStringView kSection = u"db";
const QString kSqlite = u"sqlite"_s;
const QString kPostgres = u"postgresql"_s;

// Marked noreturn so that registerEngine() may end in it without a return statement.
[[noreturn]] void refuse(const QString& iniPath, QStringView key, const QString& value, const QString& expected) {
    throw SettingsError(u"В файле настроек %1 в разделе [db] ключ %2 = «%3»: %4."_s.arg(
        QFileInfo(iniPath).absoluteFilePath(), key.toString(), value, expected));
}

} // namespace

RegisterEngine Options::registerEngine() const {
    const QString driver = m_ini.readText(kSection, u"driver", QString()).trimmed();
    // A missing or empty driver means SQLite. Case is ignored, so "SQLite" and "PostgreSQL" both
    // pass.
    if (driver.isEmpty() || driver.compare(kSqlite, Qt::CaseInsensitive) == 0)
        return RegisterEngine::Sqlite;
    if (driver.compare(kPostgres, Qt::CaseInsensitive) == 0)
        return RegisterEngine::Postgres;
    refuse(iniPath(), u"driver", driver, u"ожидается sqlite (файл реестра в папке программы) или postgresql"_s);
}

RegisterChoice Options::registerChoice() const {
    // The program folder is always set. The server address is read only for PostgreSQL, so server
    // keys left in a SQLite setup are neither checked nor used.
    RegisterChoice choice{m_appDir, std::nullopt};
    if (registerEngine() == RegisterEngine::Postgres)
        choice.server = serverAddress();
    return choice;
}

ServerAddress Options::serverAddress() const {
    ServerAddress address;
    address.host = m_ini.readText(kSection, u"host", QString()).trimmed();
    address.name = m_ini.readText(kSection, u"name", QString()).trimmed();
    address.user = m_ini.readText(kSection, u"user", QString()).trimmed();
    const QString port = m_ini.readText(kSection, u"port", QString()).trimmed();
    if (!port.isEmpty()) {
        // A port that does not parse becomes 0, which the range check then refuses. For example,
        // "abc" is refused and "5432" is kept; an empty port leaves the default untouched.
        address.port = parseIniInteger(port).value_or(0);
        if (address.port < 1 || address.port > 65535)
            refuse(iniPath(), u"port", port, u"ожидается номер порта от 1 до 65535"_s);
    }
    address.sslMode = m_ini.readText(kSection, u"sslmode", QString()).trimmed();
    // An empty sslmode counts as unset. Any other value must match one of sslModes() exactly.
    if (!address.sslMode.isEmpty() && !ServerAddress::sslModes().contains(address.sslMode))
        refuse(iniPath(), u"sslmode", address.sslMode,
               u"ожидается один из режимов: "_s + ServerAddress::sslModes().join(u", "_s));
    return address;
}

bool Options::saveServerKeys(const OptionValues& values) {
    const ServerAddress& address = values.serverAddress;
    const QString driver = values.registerEngine == RegisterEngine::Postgres ? kPostgres : kSqlite;
    // A port of 0 or less is written as an empty text, which serverAddress() reads back as unset.
    const QString port = address.port > 0 ? QString::number(address.port) : QString();
    // The && chain stops at the first failed write and returns false, leaving the later keys as
    // they were.
    return m_ini.writeText(kSection, u"driver", driver) && m_ini.writeText(kSection, u"host", address.host) &&
           m_ini.writeText(kSection, u"port", port) && m_ini.writeText(kSection, u"name", address.name) &&
           m_ini.writeText(kSection, u"user", address.user) && m_ini.writeText(kSection, u"sslmode", address.sslMode);
}

} // namespace tarvex
