/*
 * Builds the registers the benchmarks read: for each combination of airline count, condition count
 * and day flag, benchAppDir makes one temporary folder with a Files subfolder, creates an empty
 * register file in it and has fill write the rows, then hands back the same folder on every later
 * call. fill writes everything in one Save transaction with a fixed-seed generator, so each run
 * gets the same rows in the same shuffled order.
 */
#include "benchregister.h"

#include "store/registerstore.h"
#include "store/sqlite/registercreation.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tarvex::bench {

namespace {

// Two independent upper-case letters, so only 676 codes exist and a register of 10,000 airlines
// repeats them many times.
QString letterCode(std::mt19937& random) {
    std::uniform_int_distribution<int> letter(0, 25);
    const QChar code[] = {QChar(u'A' + letter(random)), QChar(u'A' + letter(random))};
    return QString(code, 2);
}

void fill(const QString& appDir, int airlines, int conditions, bool withDays) {
    RegisterStore data;
    data.open(appDir);
    // A fixed seed keeps the codes, owners and insertion order the same from run to run.
    std::mt19937 random(20241209);
    EngineConnection& db = data.engine();
    // Every insert below goes into this one write, which the commit at the end closes.
    db.beginWriting(RegisterTask::Save);
    const QString insertAirline = u"INSERT INTO tbMain (id, AirCode, AirName, Comment, AccCode, BSP, Script) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
    // Ids run from 1 to airlines but are inserted shuffled, so row order does not follow id order.
    std::vector<int> ids(airlines);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), random);
    for (int id : ids) {
        // Every third id gets a comment, and AccCode is 100 + id % 900, always three digits: id
        // 1234 gives 434.
        db.execute(insertAirline,
                   {id, letterCode(random), u"Авиакомпания №%1"_s.arg(id),
                    id % 3 == 0 ? u"Договор до конца года, только BSP"_s : QString(), QString::number(100 + id % 900),
                    1, 1},
                   RegisterTask::Save);
    }
    // Each airline gets at least one condition; the rest go to random owners, and all
    // of them are written in random order.
    std::vector<int> owners(conditions);
    std::uniform_int_distribution<int> anyAirline(1, airlines);
    // The first `airlines` slots own airlines 1 to airlines in turn, so each airline gets a
    // condition only when conditions is at least airlines: 1,000 airlines with 3,000 conditions
    // give 2,000 random owners.
    for (int i = 0; i < conditions; ++i)
        owners[i] = i < airlines ? i + 1 : anyAirline(random);
    std::shuffle(owners.begin(), owners.end(), random);
    const QString insertCondition = u"INSERT INTO tbComm (ComId, ComCondition, ComPCT, ComSum, ComVal, Remarks, "
                                    "ValLen, Fee, ComFrom, ComTill) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < conditions; ++i) {
        // Even rows carry a percentage, odd rows a sum of 500 EUR with ValLen 4.
        const bool percent = i % 2 == 0;
        // With days, row i runs from i % 365 days ago to 1 + i % 365 days ahead, so every
        // condition is in force today: row 400 spans today minus 35 to today plus 36.
        db.execute(insertCondition,
                   {owners[i], u"Условие продажи %1, все тарифы"_s.arg(i), percent ? QVariant(u"7.5"_s) : QVariant(),
                    percent ? QVariant() : QVariant(500), percent ? u""_s : u"EUR"_s, u"RM COMMISSION %1"_s.arg(i),
                    percent ? QVariant() : QVariant(4), u"300 руб."_s,
                    withDays ? QVariant(today.addDays(-i % 365).toString(Qt::ISODate)) : QVariant(),
                    withDays ? QVariant(today.addDays(1 + i % 365).toString(Qt::ISODate)) : QVariant()},
                   RegisterTask::Save);
    }
    db.commit(RegisterTask::Save);
}

} // namespace

QString benchAppDir(int airlines, int conditions, bool withDays) {
    // The static map keeps each QTemporaryDir alive until the program ends, when its folder is
    // deleted.
    static std::map<std::tuple<int, int, bool>, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[{airlines, conditions, withDays}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        QDir(folder->path()).mkpath(u"Files"_s);
        const QString appDir = folder->path() + u'/';
        createRegister(RegisterStore::databasePath(appDir));
        fill(appDir, airlines, conditions, withDays);
    }
    return folder->path() + u'/';
}

} // namespace tarvex::bench
