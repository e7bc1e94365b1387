/*
 * Decodes the register's UTF-8 text and keeps a leading byte order mark.
 */
#include "storedutf8.h"

namespace tarvex {

QString storedUtf8(QByteArrayView utf8) {
    QString text = QString::fromUtf8(utf8);
    if (utf8.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}

} // namespace tarvex
