/*
 * Defines the register's three tables as constant TableDef values built from small column
 * factories. From them it derives the SQL the store runs: CREATE statements with the owner indexes
 * and the format number, an INSERT of every column, and select lists that read later-format
 * columns as NULL. Lookups by name or kind scan the columns in order and give -1 or an empty name
 * when nothing matches. allTables fixes the order tbMain, tbComm, tbFee, and createStatements
 * follows it.
 */
#include "schema.h"

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// This is column 0 of every table. AUTOINCREMENT makes SQLite assign rising ids that are never
// reused.
ColumnDef autoId() {
    return {u"id"_s, ColumnKind::AutoId, 0, {}, u"INTEGER PRIMARY KEY AUTOINCREMENT"_s};
}
ColumnDef ownerId(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::OwnerId, 0, label, u"INTEGER"_s};
}
ColumnDef int16(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::Int16, 0, label, u"INTEGER"_s};
}
ColumnDef uint16(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::UInt16, 0, label, u"INTEGER"_s};
}
// This is the only kind declared NOT NULL, so a row stored without the column holds 0 rather than
// NULL.
ColumnDef boolean(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::Boolean, 0, label, u"INTEGER NOT NULL DEFAULT 0"_s};
}
ColumnDef dateTime(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::DateTime, 0, label, u"TEXT"_s};
}
// This is the only factory that sets sinceFormat. Every other column keeps 0, so it is present in
// files of any format.
ColumnDef date(const QString& name, const QString& label, int sinceFormat) {
    return {name, ColumnKind::Date, 0, label, u"TEXT"_s, sinceFormat};
}
ColumnDef decimal(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::Decimal, 0, label, u"NUMERIC"_s};
}
// width is kept only in ColumnDef. The SQL type is plain TEXT, so SQLite itself does not limit the
// length.
ColumnDef text(const QString& name, int width, const QString& label = {}) {
    return {name, ColumnKind::Text, width, label, u"TEXT"_s};
}
ColumnDef memo(const QString& name, const QString& label = {}) {
    return {name, ColumnKind::Memo, 0, label, u"TEXT"_s};
}

// Column order is part of the format: condition rows are read and copied by position.
const TableDef kMain{u"tbMain"_s,
                     {autoId(), text(u"AirCode"_s, 3, u"Код"_s), text(u"AirName"_s, 50, u"Название"_s),
                      memo(u"Commision"_s, u"Комиссия"_s), memo(u"Fee"_s, u"Сервисный сбор"_s),
                      memo(u"Comment"_s, u"Комментарий"_s), text(u"AccCode"_s, 3, u"IATA"_s),
                      boolean(u"BSP"_s, u"BSP"_s), text(u"Dog"_s, 100, u"Договор"_s),
                      dateTime(u"DogDate"_s, u"Дата окончания"_s), text(u"ContrAgent"_s, 150, u"Контрагент"_s),
                      boolean(u"Script"_s, u"Script"_s)},
                     u"авиакомпаний"_s};

// ComFrom and ComTill carry sinceFormat 1. A format-0 file therefore reads them through selectList
// as NULL AS ComFrom, NULL AS ComTill.
const TableDef kComm{
    u"tbComm"_s,
    {autoId(), ownerId(u"ComId"_s, u"ComId"_s), memo(u"ComCondition"_s, u"Условие начисления комиссии"_s),
     decimal(u"ComPCT"_s, u"%"_s), int16(u"ComSum"_s, u"Сумма"_s), text(u"ComVal"_s, 3, u"Валюта"_s),
     text(u"Remarks"_s, 255, u"Ремарки"_s), uint16(u"ValLen"_s, u"ValLen"_s), text(u"Fee"_s, 255, u"Сбор"_s),
     // The days a condition is in force, both included; NULL leaves that end open.
     date(u"ComFrom"_s, u"Действует с"_s, 1), date(u"ComTill"_s, u"Действует по"_s, 1)},
    u"условий комиссии"_s};

// No tbFee column has a label, so fieldName shows the bare name, e.g. «FeePCT».
const TableDef kFee{u"tbFee"_s,
                    {autoId(), ownerId(u"FeeId"_s), memo(u"FeeCondition"_s), decimal(u"FeePCT"_s), int16(u"FeeSumm"_s),
                     text(u"FeeVal"_s, 3)},
                    u"сервисных сборов"_s};

} // namespace

// A label equal to the name, as ComId's is, is not repeated in brackets.
QString fieldName(const ColumnDef& column) {
    return column.label.isEmpty() || column.label == column.name ? u"«%1»"_s.arg(column.name)
                                                                 : u"«%1» (%2)"_s.arg(column.label, column.name);
}

// The match ignores case and takes the first hit: "comid" gives 1 in tbComm.
int TableDef::columnIndex(QStringView columnName) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Gives the first OwnerId column, which is 1 in both tbComm and tbFee.
int TableDef::ownerColumn() const {
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].kind == ColumnKind::OwnerId)
            return c;
    }
    return -1;
}

QString TableDef::shownName() const {
    return u"%1 (%2)"_s.arg(title, name);
}

QString TableDef::refusalSubject() const {
    return u"таблицу "_s + shownName();
}

namespace schema {

const TableDef& tbMain() {
    return kMain;
}
const TableDef& tbComm() {
    return kComm;
}
const TableDef& tbFee() {
    return kFee;
}

// The list is built once, on first call. Its order is the order createStatements creates the
// tables in.
const QList<const TableDef*>& allTables() {
    static const QList<const TableDef*> tables{&kMain, &kComm, &kFee};
    return tables;
}

// For tbFee this gives INSERT INTO tbFee (id, FeeId, FeeCondition, FeePCT, FeeSumm, FeeVal) VALUES
// (?, ?, ?, ?, ?, ?). The caller binds six values, the id first.
QString insertStatement(const TableDef& table) {
    QStringList names;
    for (const ColumnDef& column : table.columns)
        names << column.name;
    return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table.name, names.join(u", "_s),
                                                    QStringList(table.columns.size(), u"?"_s).join(u", "_s));
}

QString ownerColumn(const TableDef& table) {
    for (const ColumnDef& column : table.columns) {
        if (column.kind == ColumnKind::OwnerId)
            return column.name;
    }
    return {};
}

// There is no IF NOT EXISTS, so the statements suit only an empty database. user_version is
// written last, as kRegisterFormat.
QStringList createStatements() {
    QStringList statements;
    for (const TableDef* table : allTables()) {
        QStringList columns;
        for (const ColumnDef& column : table->columns)
            columns << column.name + u' ' + column.sqlType;
        statements << u"CREATE TABLE %1 (%2)"_s.arg(table->name, columns.join(u", "_s));
    }
    // The index names and columns are fixed text here, not taken from ownerColumn.
    statements << u"CREATE INDEX tbComm_ComId ON tbComm (ComId)"_s;
    statements << u"CREATE INDEX tbFee_FeeId ON tbFee (FeeId)"_s;
    statements << u"PRAGMA user_version = %1"_s.arg(kRegisterFormat);
    return statements;
}

QString selectList(const TableDef& table, int fileFormat, QStringView qualifier) {
    return selectList(table, fileFormat, qualifier, [](const ColumnDef&, const QString& name) { return name; });
}

QString selectList(const TableDef& table, int fileFormat, QStringView qualifier,
                   const std::function<QString(const ColumnDef& column, const QString& name)>& read) {
    // A qualifier "c" turns ComPCT into c.ComPCT. An empty qualifier leaves names bare.
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier.toString() + u'.';
    QStringList names;
    // A column newer than the file's format is absent from the file. It becomes NULL AS name, is
    // never qualified and never goes through read; every other column goes through read.
    for (const ColumnDef& column : table.columns)
        names << (column.sinceFormat > fileFormat ? u"NULL AS "_s + column.name : read(column, prefix + column.name));
    return names.join(u", "_s);
}

} // namespace schema

} // namespace tarvex
