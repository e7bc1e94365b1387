#pragma once

#include <QByteArrayView>
#include <QString>

namespace tarvex {

// Decodes a text of the register from the UTF-8 its engine keeps it in. The result is what
// QString::fromUtf8() gives (an invalid byte becomes U+FFFD), except that a byte order
// mark opening the text is kept as the character it is, where fromUtf8() drops it.
QString storedUtf8(QByteArrayView utf8);

} // namespace tarvex
