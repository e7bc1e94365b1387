/*
 * Adapts a TableCursor to Qt's item models. Each model column maps to a table column through
 * m_columns, and the cursor's reset, insert, remove and change signals are relayed as the matching
 * begin/end model notifications. Cells are read from the cursor's valueAt() on every request, so
 * nothing is cached here.
 */
#include "cursormodel.h"

#include "tablecursor.h"

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// Column 0 is skipped as the key; the other columns keep the table's order.
QStringList allButTheKey(const TableDef& table) {
    QStringList names;
    for (qsizetype column = 1; column < table.columns.size(); ++column)
        names << table.columns[column].name;
    return names;
}

} // namespace

CursorModel::CursorModel(TableCursor& cursor, QObject* parent)
    : CursorModel(cursor, allButTheKey(cursor.table()), parent) {}

CursorModel::CursorModel(TableCursor& cursor, const QStringList& columnNames, QObject* parent)
    : QAbstractTableModel(parent)
    , m_cursor(cursor) {
    // Each name is looked up once here, so data() and headerData() map a model column by index
    // alone.
    for (const QString& name : columnNames) {
        const int column = cursor.table().columnIndex(name);
        Q_ASSERT_X(column >= 0, "CursorModel", "no such column");
        m_columns << column;
    }
    // Each cursor signal pair becomes a begin/end pair, so views see the same single-row steps the
    // cursor takes.
    connect(&cursor, &TableCursor::aboutToReset, this, [this] { beginResetModel(); });
    connect(&cursor, &TableCursor::reset, this, [this] { endResetModel(); });
    connect(&cursor, &TableCursor::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&cursor, &TableCursor::rowInserted, this, [this] { endInsertRows(); });
    connect(&cursor, &TableCursor::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&cursor, &TableCursor::rowRemoved, this, [this] { endRemoveRows(); });
    connect(&cursor, &TableCursor::rowChanged, this, [this](int row) {
        // A negative row stands for no row. Otherwise the whole row is refreshed across all of its
        // model columns.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int CursorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cursor.recordCount();
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // The model column is first mapped to its table column. EditRole hands back the raw cursor
    // value as is, while DisplayRole formats it by the column's definition.
    const int column = tableColumn(index.column());
    const QVariant value = m_cursor.valueAt(index.row(), column);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(m_cursor.table().column(column), value);
    case Qt::EditRole:
        return value;
    case Qt::AccessibleTextRole:
        // A screen reader says a flag in Russian, as the grid's mark shows it; other cells as shown.
        if (m_cursor.table().column(column).kind == ColumnKind::Boolean)
            return value.toBool() ? u"да"_s : u"нет"_s;
        return {};
    default:
        return {};
    }
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColumnDef& column = m_cursor.table().column(tableColumn(section));
    // A column without a label shows its name instead.
    return column.label.isEmpty() ? column.name : column.label;
}

} // namespace tarvex
