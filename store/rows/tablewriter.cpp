#include "tablewriter.h"

#include "store/engineconnection.h"
#include "store/heldvalue.h"
#include "store/storeerror.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// A transaction in which the row read to check it and the row written are the same: no other
// copy writes the row in between (EngineConnection::beginWriting(), RowLock::ForUpdate).
class WriteTransaction {
public:
    explicit WriteTransaction(EngineConnection& engine)
        : m_engine(engine) {
        m_engine.beginWriting(RegisterTask::Save);
    }
    ~WriteTransaction() {
        if (!m_committed)
            m_engine.rollback();
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit() {
        m_engine.commit(RegisterTask::Save);
        m_committed = true;
    }

private:
    EngineConnection& m_engine;
    bool m_committed = false;
};

bool isEmptyValue(const QVariant& value) {
    return value.isNull() ||
           (value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isEmpty());
}

// Whether two held values of the column store the same: a text shows NULL and the empty
// text alike, and a row's own saved values and the values read back differ only so.
bool sameHeld(const ColumnDef& column, const QVariant& a, const QVariant& b) {
    if (column.kind == ColumnKind::Text || column.kind == ColumnKind::Memo)
        return (isEmptyValue(a) && isEmptyValue(b)) || (!isEmptyValue(a) && !isEmptyValue(b) && a == b);
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

} // namespace

TableWriter::TableWriter(EngineConnection& engine, const TableDef& table, RegisterTask task)
    : m_engine(engine)
    , m_table(table) {
    m_engine.reconnectIfLost(task);
}

qint64 TableWriter::insertRow(const QVariantList& values) const {
    QStringList names;
    QVariantList stored;
    for (int c = 1; c < m_table.columns.size(); ++c) {
        if (m_table.columns[c].sinceFormat > m_engine.format()) // the register has no such column
            continue;
        names << m_table.columns[c].name;
        stored << toStorage(m_table.columns[c], values[c]);
    }
    const int owner = m_table.ownerColumn();
    if (owner < 0)
        return m_engine.insertRow(m_table, names, stored, RegisterTask::Save);
    // A condition or a fee is stored only with its airline. The airline's row stays locked until the insert
    // commits: a copy deleting the airline meanwhile waits, and then deletes the new row with the others.
    WriteTransaction transaction(m_engine);
    if (m_engine.readRows(schema::tbMain(), values[owner].toLongLong(), RowLock::ForUpdate).empty())
        throw StoreError(u"Авиакомпании этой записи больше нет в реестре: её удалили в другой копии программы. Запись "
                         u"таблицы %1 не сохранена."_s.arg(m_table.shownName()));
    const qint64 id = m_engine.insertRow(m_table, names, stored, RegisterTask::Save);
    transaction.commit();
    return id;
}

void TableWriter::updateRow(const QVariantList& stored, const QVariantList& changed) const {
    QList<int> columns;
    for (int c = 1; c < m_table.columns.size(); ++c) {
        if (!sameHeld(m_table.columns[c], stored[c], changed[c]))
            columns << c;
    }
    if (columns.isEmpty())
        return;
    WriteTransaction transaction(m_engine);
    const HeldRows rows = m_engine.readRows(m_table, stored[0].toLongLong(), RowLock::ForUpdate);
    const std::optional<QVariantList> now = rows.empty() ? std::nullopt : std::optional(rows.row(0));
    if (!now)
        throw StoreError(u"Запись таблицы %1 не найдена: возможно, её удалили в другой копии программы; изменения не "
                         u"сохранены"_s.arg(m_table.shownName()));
    QStringList changedElsewhere;
    for (int c : columns) {
        // A field the other copy set to the very value this one saves is no conflict.
        if (!sameHeld(m_table.columns[c], (*now)[c], stored[c]) && !sameHeld(m_table.columns[c], (*now)[c], changed[c]))
            changedElsewhere << fieldName(m_table.columns[c]);
    }
    if (!changedElsewhere.isEmpty())
        throw RowChangedElsewhere(u"Запись таблицы %1 изменили в другой копии программы, пока вы её правили (%2). Ваши "
                                  u"изменения не сохранены: показана сохранённая запись, внесите их заново."_s.arg(
                                      m_table.shownName(), changedElsewhere.join(u", "_s)),
                                  *now);

    QStringList assignments;
    QVariantList values;
    for (int c : columns) {
        assignments << m_table.columns[c].name + u" = ?"_s;
        values << toStorage(m_table.columns[c], changed[c]);
    }
    values << stored[0];
    m_engine.execute(u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(m_table.name, assignments.join(u", "_s)), values,
                     RegisterTask::Save, m_table.refusalSubject());
    transaction.commit();
}

void TableWriter::deleteRows(QStringView column, const QVariant& value) const {
    m_engine.execute(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_table.name, column), {value}, RegisterTask::Delete,
                     m_table.refusalSubject());
}

} // namespace tarvex
