#include "systemerror.h"

#include <QFileDevice>

#include <cerrno>
#include <system_error>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The system's reasons a user meets while the program reads and writes its files, in Russian: the C library
// speaks English unless its own translations are installed, which a minimal system lacks.
QString russianText(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return u"на диске нет места"_s;
    case EDQUOT:
        return u"превышена дисковая квота"_s;
    case EROFS:
        return u"файловая система доступна только для чтения"_s;
    case EISDIR:
        return u"это каталог"_s;
    case ENOTDIR:
        return u"часть пути не является каталогом"_s;
    case ENOENT:
        return u"нет такого файла или каталога"_s;
    case ENAMETOOLONG:
        return u"слишком длинное имя файла"_s;
    case EACCES:
        return u"нет прав доступа"_s;
    case EPERM:
        return u"операция не разрешена"_s;
    case ELOOP:
        return u"слишком много символических ссылок в пути"_s;
    case EEXIST:
        return u"файл уже существует"_s;
    case EIO:
        return u"ошибка ввода-вывода"_s;
    case EMFILE:
    case ENFILE:
        return u"открыто слишком много файлов"_s;
    case EBUSY:
    case ETXTBSY:
        return u"файл занят"_s;
    case EFBIG:
        return u"файл слишком велик"_s;
    case ENOMEM:
        return u"не хватает памяти"_s;
    case EXDEV:
        return u"файлы на разных файловых системах"_s;
    case ENXIO:
    case ENODEV:
        return u"нет такого устройства"_s;
    case EAGAIN:
        return u"ресурс временно недоступен"_s;
    case EINVAL:
        return u"недопустимый аргумент"_s;
    case ENOTEMPTY:
        return u"каталог не пуст"_s;
    case EOPNOTSUPP:
        return u"операция не поддерживается файловой системой"_s;
    case ESTALE:
        return u"файл на сетевом диске больше недоступен"_s;
    case ETIMEDOUT:
        return u"время ожидания истекло"_s;
    case EINTR:
        return u"операция прервана"_s;
    default:
        return {};
    }
}

} // namespace

QString systemErrorText(int errorNumber) {
    const QString text = russianText(errorNumber);
    if (!text.isEmpty())
        return text;
    // A rare reason keeps the system's own words, with its number to look it up by.
    return u"ошибка системы %1 (%2)"_s.arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::generic_category().message(errorNumber)));
}

QString writeFailureReason(const QFileDevice& file) {
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return systemErrorText(errno);
}

bool syncToStorage(QFileDevice& file, QString* reason) {
    if (::fsync(file.handle()) == 0)
        return true;
    *reason = systemErrorText(errno);
    return false;
}

} // namespace tarvex
