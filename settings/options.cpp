/*
 * Typed access to options.ini. Each getter reads one key through IniFile, falling back to a
 * default. The naming getters turn configured folders into absolute ones. save() writes every key
 * back, one rewrite of the file per key, storing folders inside the app folder relative to it.
 */
#include "options.h"

#include <algorithm>

#include <QDir>

namespace tarvex {

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultMainFont = 8;

} // namespace

std::optional<int> RoughRates::of(QStringView currency) const {
    int rate = 0;
    if (currency.compare(u"RUB", Qt::CaseInsensitive) == 0)
        rate = 1;
    else if (currency.compare(u"EUR", Qt::CaseInsensitive) == 0)
        rate = rubPerEur;
    else if (currency.compare(u"USD", Qt::CaseInsensitive) == 0)
        rate = rubPerUsd;
    // A currency other than RUB, EUR or USD leaves 0, and a configured rate of 0 or below also
    // fails the test: rateEUR=0 gives nothing.
    return rate >= 1 ? std::optional<int>(rate) : std::nullopt;
}

const QStringList& createAllTaskBoxNames() {
    static const QStringList names{u"cbSFrmk"_s, u"cbSF"_s, u"cbSKrmk"_s, u"cbSK"_s,
                                   u"cbXLrmk"_s, u"cbXL"_s, u"cbCSV"_s};
    return names;
}

// absolutePath drops a trailing separator, so exactly one "/" is added: "/opt/tarvex/" becomes
// "/opt/tarvex/" again, and m_appDir is taken before m_ini in member order.
Options::Options(const QString& appDir)
    : m_appDir(QDir(appDir).absolutePath() + u'/')
    , m_ini(m_appDir + u"options.ini"_s) {}

QString Options::defaultOutputFolder() const {
    return m_appDir + u"Files"_s;
}

QString Options::header() const {
    return m_ini.readText(u"params", u"header", QString());
}

int Options::mainFont() const {
    return m_ini.readInteger(u"params", u"mainfont", kDefaultMainFont);
}

QString Options::scriptPrefix() const {
    return m_ini.readText(u"script", u"prefix", QString());
}

bool Options::remarkCommandsAllowed() const {
    // Only the value 1 is on; 2 or "yes" read as off.
    return m_ini.readFlag(u"script", u"remarkcommands");
}

OutputNaming Options::smartKeyNaming() const {
    return readNaming(u"script", u"Tarvex-Rules"_s);
}

OutputNaming Options::smartFlowNaming() const {
    return readNaming(u"flow", u"Tarvex-SmartFlow"_s);
}

OutputNaming Options::workbookNaming() const {
    // One default for the workbook writer and the settings window alike.
    return readNaming(u"xls", u"Tarvex_comissions"_s);
}

QStringList Options::groupTasks() const {
    QStringList tasks;
    // Keys of the section are ignored; only values are kept, in file order.
    for (const IniEntry& entry : m_ini.readSectionLines(u"group"))
        tasks.append(entry.value);
    return tasks;
}

QString Options::absoluteFolder(const QString& configured) const {
    if (QDir::isAbsolutePath(configured))
        return configured; // as written, separators and all
    // cleanPath resolves the joined path: "Files" gives "/opt/tarvex/Files", an empty path gives
    // "/opt/tarvex", "../out" gives "/opt/out".
    return QDir::cleanPath(m_appDir + configured);
}

RoughRates Options::roughRates() const {
    // The defaults come from RoughRates' member initializers, so a missing key gives 100 or 90.
    const RoughRates defaults;
    return {m_ini.readInteger(u"params", u"rateEUR", defaults.rubPerEur),
            m_ini.readInteger(u"params", u"rateUSD", defaults.rubPerUsd)};
}

QString Options::configuredFolder(QStringView section) const {
    return m_ini.readText(section, u"path", defaultOutputFolder());
}

OutputNaming Options::readNaming(QStringView section, const QString& defaultName) const {
    return {absoluteFolder(configuredFolder(section)), m_ini.readText(section, u"name", defaultName),
            m_ini.readFlag(section, u"date"), section.toString()};
}

int Options::expiryWarningDays() const {
    // A negative value clamps to 0; the default is OptionValues' own, 14.
    return std::max(0, m_ini.readInteger(u"params", u"expirydays", OptionValues().expiryWarningDays));
}

QString Options::storedFolder(const QString& folder) const {
    // A relative folder is already relative and is stored as written.
    if (!QDir::isAbsolutePath(folder))
        return folder;
    const QString appFolder = QDir::cleanPath(m_appDir);
    const QString clean = QDir::cleanPath(folder);
    // The app folder itself is stored as ".", which absoluteFolder turns back into the app folder.
    if (clean == appFolder)
        return u"."_s;
    // The added "/" keeps "/opt/tarvex2" from counting as inside "/opt/tarvex";
    // "/opt/tarvex/Files" is stored as "Files".
    if (clean.startsWith(appFolder + u'/'))
        return clean.sliced(appFolder.size() + 1);
    // A folder outside the app folder keeps the user's own spelling, not its cleaned form.
    return folder;
}

bool Options::save(const OptionValues& s) {
    const auto writeNaming = [this](QStringView section, const QString& path, const OutputNaming& naming) {
        return m_ini.writeText(section, u"path", storedFolder(path)) &&
               m_ini.writeText(section, u"name", naming.name) &&
               m_ini.writeInteger(section, u"date", naming.date ? 1 : 0);
    };
    // The && chain stops at the first failed write, leaving earlier keys written. Both script and
    // flow get scriptsPath. Section group is erased last, so the loop below rebuilds it from
    // nothing.
    const bool keysWritten =
        m_ini.writeText(u"params", u"header", s.header) && m_ini.writeInteger(u"params", u"mainfont", s.mainFont) &&
        m_ini.writeInteger(u"params", u"rateEUR", s.rates.rubPerEur) &&
        m_ini.writeInteger(u"params", u"rateUSD", s.rates.rubPerUsd) &&
        m_ini.writeInteger(u"params", u"expirydays", s.expiryWarningDays) &&
        m_ini.writeText(u"script", u"prefix", s.scriptPrefix) &&
        m_ini.writeInteger(u"script", u"remarkcommands", s.remarkCommandsAllowed ? 1 : 0) &&
        writeNaming(u"script", s.scriptsPath, s.smartKey) && writeNaming(u"flow", s.scriptsPath, s.smartFlow) &&
        writeNaming(u"xls", s.workbook.path, s.workbook) && m_ini.eraseSection(u"group");
    if (!keysWritten)
        return false;
    // The counter advances only for ticked tasks, so lines run 1..n without gaps: cbSF and cbCSV
    // ticked give 1=cbSF, 2=cbCSV.
    int counter = 1;
    for (const QString& task : createAllTaskBoxNames()) {
        if (s.tickedTasks.contains(task) && !m_ini.writeText(u"group", QString::number(counter++), task))
            return false;
    }
    // Section db is written only after every other key has succeeded.
    return saveServerKeys(s);
}

} // namespace tarvex
