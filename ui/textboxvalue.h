#pragma once

#include <QString>
#include <QVariant>

namespace tarvex {

// What a text box gives a field of a row: an emptied box stores no value, never an empty text.
inline QVariant textBoxValue(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace tarvex
