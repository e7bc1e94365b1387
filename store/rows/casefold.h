#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace tarvex {

// Folds the letter case of the units from `begin` to `end` in place, as
// QString::toCaseFolded() folds them, without making a string. False, and the units left
// as they were, when they hold half of a surrogate pair: then only toCaseFolded() will do.
bool foldCaseInPlace(QChar* begin, QChar* end);

// Makes the characters a search does not tell apart the same, in place: ё and Ё become е (Russian
// writes «продлен» for «продлён»), a comma becomes a point (the editors take «7,5», the grid shows 7.5).
void foldSearchEquivalentsInPlace(QChar* begin, QChar* end);

// The text as a search compares it: case-folded, then its equivalents folded.
QString foldedForSearch(QStringView text);

} // namespace tarvex
