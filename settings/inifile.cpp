#include "inifile.h"

#include "common/devicewrite.h"
#include "common/newfile.h"
#include "common/regularfile.h"
#include "common/systemerror.h"
#include "common/writeprotection.h"
#include "iniedit.h"
#include "initext.h"
#include "settingserror.h"

#include <QFileInfo>

#include <cerrno>
#include <optional>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The file's contents, empty when the file is missing; failure says why a file that exists cannot be read.
struct LoadResult {
    IniText contents;
    QString failure;
};

LoadResult load(const QString& path) {
    const RegularFileRead file = readRegularFile(path);
    switch (file.outcome) {
    case RegularFileRead::Outcome::Missing:
        return {};
    case RegularFileRead::Outcome::NotRegular:
        return {{}, file.errorNumber == EISDIR ? systemErrorText(EISDIR) : u"это не обычный файл"_s};
    case RegularFileRead::Outcome::Failed:
        return {{}, systemErrorText(file.errorNumber)};
    case RegularFileRead::Outcome::Read:
        break;
    }
    QString problem;
    std::optional<IniText> contents = decodeIniBytes(file.bytes, &problem);
    if (!contents)
        return {{}, problem};
    return {std::move(*contents), {}};
}

// Writes the whole file under no name and gives it the target's name only once every byte is on the storage.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* reason) {
    NewFile file(path);
    if (file.open(QIODevice::WriteOnly) && writeFully(file, bytes.constData(), bytes.size()) && file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path)) {}

void IniFile::checkReadable() const {
    readContents();
}

const QString& IniFile::readContents() const {
    if (!m_loaded) {
        LoadResult loaded = load(m_path);
        if (!loaded.failure.isEmpty()) {
            throw SettingsError(u"Не удалось прочитать файл настроек %1: %2"_s.arg(QFileInfo(m_path).absoluteFilePath(),
                                                                                   loaded.failure));
        }
        m_loaded = std::move(loaded.contents.text);
    }
    return *m_loaded;
}

QString IniFile::readText(QStringView section, QStringView key, const QString& defaultValue) const {
    return findIniValue(readContents(), section, key).value_or(defaultValue);
}

int IniFile::readInteger(QStringView section, QStringView key, int defaultValue) const {
    const std::optional<QString> value = findIniValue(readContents(), section, key);
    return value ? parseIniInteger(*value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readFlag(QStringView section, QStringView key) const {
    return readInteger(section, key, 0) == 1;
}

QList<IniEntry> IniFile::readSectionLines(QStringView section) const {
    return iniSectionEntries(readContents(), section);
}

bool IniFile::writeText(QStringView section, QStringView key, QStringView value) {
    return rewrite([&](QStringView text) { return iniTextWithValue(text, section, key, value); });
}

bool IniFile::writeInteger(QStringView section, QStringView key, int value) {
    return writeText(section, key, QString::number(value));
}

bool IniFile::eraseSection(QStringView section) {
    return rewrite([&](QStringView text) { return iniTextWithoutSection(text, section); });
}

bool IniFile::rewrite(const std::function<QString(QStringView)>& edit) {
    m_errorString.clear();
    m_loaded.reset(); // what the write leaves is read anew, with whatever others wrote before it
    // A file that exists but cannot be read must not be replaced by one holding only the new key.
    LoadResult loaded = load(m_path);
    QString reason = loaded.failure;
    if (reason.isEmpty() && isWriteProtected(m_path))
        reason = systemErrorText(EACCES);
    if (reason.isEmpty()) {
        loaded.contents.text = edit(loaded.contents.text);
        if (replaceFile(m_path, encodeIniText(loaded.contents), &reason))
            return true;
    }
    m_errorString = u"Не удалось записать файл настроек %1: %2"_s.arg(QFileInfo(m_path).absoluteFilePath(), reason);
    return false;
}

} // namespace tarvex
