/*
 * Checks and converts the values of a register's columns between the form they are stored in and
 * the form the program holds. holdValue is the core: it picks a conversion by ColumnKind and
 * returns a HeldValue that carries either the converted value or a problem text. Whole numbers
 * come out as qint64, decimals as Decimal4 within 18 digits, dates as QDate, and texts as QString.
 * fromStorage, checkValue, readNumber and requireHeld all call holdValue, and they differ in how
 * they handle a refusal: fromStorage keeps the stored value, checkValue returns a message, and
 * readNumber throws StoreError. toStorage and displayText go the other way, and isHeldForm tells
 * which values already have the held type.
 */
#include "heldvalue.h"

#include "storeerror.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// A decimal of 18 digits with four places: at most 14 whole digits.
constexpr qint64 kDecimalUnitsLimit = 999'999'999'999'999'999;
// Integer division drops the fractional places, so any whole number within this bound, scaled by
// kScale, stays within kDecimalUnitsLimit.
constexpr qint64 kDecimalWholeLimit = kDecimalUnitsLimit / Decimal4::kScale;

// Both bounds are inclusive.
struct Range {
    qint64 low;
    qint64 high;
    bool contains(qint64 number) const { return number >= low && number <= high; }
};

// For Int16 this gives −32768…32767 and for UInt16 0…65535. AutoId, OwnerId and Boolean fall to
// the default.
Range wholeRange(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Int16:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case ColumnKind::UInt16:
        return {0, std::numeric_limits<quint16>::max()};
    default: // keys and yes/no: any 64-bit whole number
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

// Written with the minus sign and ellipsis of Russian typography: −32768…32767.
QString rangeText(const QString& low, const QString& high) {
    // The code copies low before replacing, because replace changes the string it is called on.
    // For example, "-32768" becomes "−32768".
    return u"вне допустимого диапазона %1…%2"_s.arg(QString(low).replace(u'-', u'\u2212'), high);
}

QString wholeRangeText(Range range) {
    return rangeText(QString::number(range.low), QString::number(range.high));
}

// Both bounds come from the one units limit, and rangeText turns the leading '-' of the lower
// bound into the minus sign.
QString decimalRangeText() {
    const Decimal4 limit = Decimal4::fromUnits(kDecimalUnitsLimit);
    return rangeText(u'-' + limit.toText(), limit.toText());
}

// Digits with an optional sign (and with `separators` one "." or ","): a number, whatever its size.
bool isNumberText(QStringView text, bool separators) {
    text = text.trimmed();
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    bool digit = false;
    bool separator = false;
    for (const QChar c : text) {
        // QChar::isDigit also accepts digits from other scripts, which toLongLong would not parse,
        // so the check also keeps to ASCII.
        if (c.isDigit() && c.unicode() < 0x80) {
            digit = true;
        } else if (separators && !separator && (c == u'.' || c == u',')) {
            separator = true;
        } else {
            return false;
        }
    }
    // A sign or a separator alone, with no digit, is not a number.
    return digit;
}

// Bool counts as an integer type, so true is held as 1.
bool isIntegerType(int typeId) {
    switch (typeId) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isRealType(int typeId) {
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// The whole number a value gives exactly, or why it gives none.
HeldValue wholeNumber(const QVariant& value, Range range) {
    const QString notWhole = u"не является целым числом"_s;
    qint64 number = 0;
    const int type = value.typeId();
    if (type == QMetaType::ULongLong) {
        const qulonglong unsignedNumber = value.toULongLong();
        // Values above the qint64 maximum are refused here, because the conversion to qint64 would
        // wrap them to a negative number.
        if (unsignedNumber > qulonglong(std::numeric_limits<qint64>::max()))
            return {value, wholeRangeText(range)};
        number = qint64(unsignedNumber);
    } else if (isIntegerType(type)) {
        number = value.toLongLong();
    } else if (isRealType(type)) {
        const double real = value.toDouble();
        // An infinity passes this test because of the isfinite check, and is then refused as out
        // of range below.
        if (std::isnan(real) || (std::isfinite(real) && std::trunc(real) != real))
            return {value, notWhole};
        // 2^63 is the first double beyond every qint64.
        if (!(real >= double(range.low) && real < 9223372036854775808.0 && real <= double(range.high)))
            return {value, wholeRangeText(range)};
        // The range test above keeps this cast within qint64. double(qint64 max) rounds up to
        // 2^63, so without the strict bound, 2^63 itself would pass the test and overflow the
        // cast.
        number = qint64(real);
    } else if (type == QMetaType::QString) {
        bool ok = false;
        // The value's type was checked to be QString, so its text can be viewed in place.
        const QStringView text = *static_cast<const QString*>(value.constData());
        number = text.trimmed().toLongLong(&ok);
        if (!ok)
            return {value, isNumberText(text, false) ? wholeRangeText(range) : notWhole};
    } else {
        return {value, notWhole};
    }
    // Checks the column's own range. For example, "40000" parses, but an Int16 column refuses it
    // here.
    if (!range.contains(number))
        return {value, wholeRangeText(range)};
    return {QVariant::fromValue<qint64>(number), {}};
}

// On success the result holds a Decimal4 whose units are within kDecimalUnitsLimit.
HeldValue decimalNumber(const QVariant& value) {
    const QString notNumber = u"не является числом"_s;
    std::optional<Decimal4> decimal;
    const int type = value.typeId();
    if (type == qMetaTypeId<Decimal4>()) {
        decimal = value.value<Decimal4>();
    } else if (type == QMetaType::ULongLong || isIntegerType(type)) {
        // Integers are bounded by the whole limit, so that the Decimal4 made from them can carry
        // its four places within 18 digits.
        const HeldValue whole = wholeNumber(value, {-kDecimalWholeLimit, kDecimalWholeLimit});
        if (!whole.fits())
            return {value, decimalRangeText()};
        decimal = Decimal4::fromInteger(whole.value.toLongLong());
    } else if (isRealType(type)) {
        const double real = value.toDouble();
        if (std::isnan(real))
            return {value, notNumber};
        decimal = heldDecimal(real);
        if (!decimal)
            return {value, decimalRangeText()};
    } else if (type == QMetaType::QString) {
        const QStringView text = *static_cast<const QString*>(value.constData());
        decimal = Decimal4::parse(text);
        if (!decimal)
            return {value, isNumberText(text, true) ? decimalRangeText() : notNumber};
    } else {
        return {value, notNumber};
    }
    // This check also covers a Decimal4 that was passed in directly and text that Decimal4::parse
    // accepted.
    if (std::abs(decimal->units()) > kDecimalUnitsLimit)
        return {value, decimalRangeText()};
    return {QVariant::fromValue(*decimal), {}};
}

// A number column's value as stored, a blob in the sqlite3 shell's notation.
QString storedText(const QVariant& value) {
    const int type = value.typeId();
    if (type == QMetaType::QByteArray)
        return u"X'"_s + QString::fromLatin1(value.toByteArray().toHex().toUpper()) + u'\'';
    if (isRealType(type))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (type == qMetaTypeId<Decimal4>())
        return value.value<Decimal4>().toText();
    return value.toString();
}

// A value as the sqlite3 shell's quote() writes it, so the user finds it again.
QString valueLiteral(const QVariant& value) {
    // Single quotes are doubled, so O'Neil becomes 'O''Neil'.
    if (value.typeId() == QMetaType::QString)
        return u'\'' + value.toString().replace(u'\'', u"''"_s) + u'\'';
    return storedText(value);
}

// The day of "yyyy-MM-dd" in ten characters, the form the program stores; nothing for any other text.
std::optional<QDate> plainDay(QStringView text) {
    // Fixed positions are checked: dashes at 4 and 7, and digits everywhere else.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    // The digits from..from + length as a number; -1 when any is not a digit.
    const auto number = [text](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t digit = text[i].unicode();
            if (digit < u'0' || digit > u'9')
                return -1;
            value = value * 10 + (digit - u'0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 0 || month < 0 || day < 0) // QDate takes a negative year for a day before the common era
        return std::nullopt;
    // Month 13, for example, also gives an invalid date.
    const QDate date(year, month, day); // invalid for a day that does not exist, year 0 among them
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

// Text of exactly ten characters is checked only in the strict form, and is never retried as ISO.
// Longer text is read as an ISO date-time, and only its day is kept.
std::optional<QDate> parseStoredDate(QStringView text) {
    text = text.trimmed();
    if (text.size() == 10)
        return plainDay(text);
    const QDateTime moment = QDateTime::fromString(text.toString(), Qt::ISODate);
    return moment.isValid() ? std::optional(moment.date()) : std::nullopt;
}

HeldValue holdValue(const ColumnDef& column, const QVariant& value) {
    // A missing or null value gives an empty HeldValue, and every caller treats that as fitting.
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case ColumnKind::AutoId:
    case ColumnKind::OwnerId:
    case ColumnKind::Int16:
    case ColumnKind::UInt16:
        return wholeNumber(value, wholeRange(column.kind));
    case ColumnKind::Boolean: {
        // Boolean uses the full qint64 range, and any nonzero number becomes true.
        HeldValue held = wholeNumber(value, wholeRange(column.kind));
        if (held.fits())
            held.value = held.value.toLongLong() != 0;
        return held;
    }
    case ColumnKind::Decimal:
        return decimalNumber(value);
    case ColumnKind::DateTime:
        // The value goes through its text and is read as an ISO date-time, with no problem text.
        return {QDateTime::fromString(value.toString(), Qt::ISODate), {}};
    case ColumnKind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return {value, {}};
        // Only the day of a date-time is kept.
        if (value.typeId() == QMetaType::QDateTime)
            return {value.toDateTime().date(), {}};
        const std::optional<QDate> date =
            value.typeId() == QMetaType::QString ? parseStoredDate(value.toString()) : std::nullopt;
        if (!date)
            return {value, u"не является датой ГГГГ-ММ-ДД"_s};
        return {*date, {}};
    }
    // Text and Memo take any value as its text. Their width is checked in checkValue.
    case ColumnKind::Text:
    case ColumnKind::Memo:
        return {value.toString(), {}};
    }
    // Handles kinds that the switch does not list.
    return {value, {}};
}

std::optional<Decimal4> heldDecimal(double real) {
    // Checked before rounding: a far larger real does not fit the 64-bit count. NaN fails too.
    if (!(std::abs(real) < double(kDecimalWholeLimit + 1)))
        return std::nullopt;
    const Decimal4 decimal = Decimal4::fromDouble(real);
    // Rounding to four places can carry a value just below the bound past the units limit, so the
    // limit is checked again.
    if (std::abs(decimal.units()) > kDecimalUnitsLimit)
        return std::nullopt;
    return decimal;
}

// Only the integer kinds can hold a whole number. Boolean, Decimal and all the others give false.
bool holdsWhole(const ColumnDef& column, qint64 number) {
    switch (column.kind) {
    case ColumnKind::AutoId:
    case ColumnKind::OwnerId:
    case ColumnKind::Int16:
    case ColumnKind::UInt16:
        return wholeRange(column.kind).contains(number);
    default:
        return false;
    }
}

QVariant fromStorage(const ColumnDef& column, const QVariant& stored) {
    HeldValue held = holdValue(column, stored);
    // A value the column cannot hold is kept as it was stored, and displayText then shows it
    // through storedText.
    return held.fits() ? std::move(held.value) : stored;
}

QVariant toStorage(const ColumnDef& column, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case ColumnKind::Boolean:
        // Any truthy value is stored as 1, and anything else as 0.
        return value.toBool() ? 1 : 0;
    case ColumnKind::DateTime:
        // Date-times are stored to the second, in a fixed text form.
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case ColumnKind::Date:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case ColumnKind::Decimal:
        // Bound as text, so the NUMERIC column keeps the exact decimal (7.5, 10).
        return value.value<Decimal4>().toText();
    default:
        return value;
    }
}

std::optional<QString> checkValue(const ColumnDef& column, const QVariant& value) {
    // Text columns are checked only for length against the column's width, without calling
    // holdValue, and a null text always passes.
    if (column.kind == ColumnKind::Text && !value.isNull()) {
        const qsizetype length = value.toString().size();
        if (length > column.width)
            return u"%1: не более %2 символов (введено %3)"_s.arg(fieldName(column)).arg(column.width).arg(length);
        return std::nullopt;
    }
    const HeldValue held = holdValue(column, value);
    if (held.fits())
        return std::nullopt;
    // The message has the form "field = literal problem", and it quotes the value as the sqlite3
    // shell does.
    return u"%1 = %2 %3"_s.arg(fieldName(column), valueLiteral(value), held.problem);
}

// The types checked here are the ones holdValue produces: LongLong from wholeNumber, Bool,
// Decimal4 and QDate. Kinds without a fixed type always pass.
bool isHeldForm(const ColumnDef& column, const QVariant& value) {
    if (!value.isValid())
        return true;
    switch (column.kind) {
    case ColumnKind::AutoId:
    case ColumnKind::OwnerId:
    case ColumnKind::Int16:
    case ColumnKind::UInt16:
        return value.typeId() == QMetaType::LongLong;
    case ColumnKind::Boolean:
        return value.typeId() == QMetaType::Bool;
    case ColumnKind::Decimal:
        return value.typeId() == qMetaTypeId<Decimal4>();
    case ColumnKind::Date:
        return value.typeId() == QMetaType::QDate;
    default:
        return true;
    }
}

QVariant readNumber(const TableDef& table, int column, qint64 rowId, const QVariant& stored) {
    const ColumnDef& definition = table.column(column);
    HeldValue held = holdValue(definition, stored);
    // The message names the field, the quoted value, the row id and the table, followed by the
    // problem text.
    if (!held.fits())
        throw StoreError(u"%1 = %2 в строке id %3 таблицы %4 %5"_s.arg(
            fieldName(definition), valueLiteral(stored), QString::number(rowId), table.shownName(), held.problem));
    return std::move(held.value);
}

void requireHeld(const TableDef& table, int column, qint64 rowId, const QVariant& value) {
    if (!isHeldForm(table.column(column), value))
        readNumber(table, column, rowId, value);
}

QString displayText(const ColumnDef& column, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (!isHeldForm(column, value))
        return storedText(value); // a stored value the column cannot hold, shown as it is
    switch (column.kind) {
    case ColumnKind::Decimal:
        return value.value<Decimal4>().toText();
    case ColumnKind::DateTime:
        // A date-time is shown as its day only.
        return value.toDateTime().toString(u"dd.MM.yyyy"_s);
    case ColumnKind::Date:
        return value.toDate().toString(u"dd.MM.yyyy"_s);
    case ColumnKind::Boolean:
        return value.toBool() ? u"True"_s : u"False"_s;
    default:
        return value.toString();
    }
}

} // namespace tarvex
