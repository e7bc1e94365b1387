/*
 * Checks that storedUtf8 decodes bytes as Qt's UTF-8 decoding does, except that a byte order mark
 * opening the text survives as U+FEFF instead of being dropped. It also checks that a null view
 * and an empty view stay apart: the first gives a null string, the second an empty string that is
 * not null.
 */
#include "store/storedutf8.h"

#include <QTest>

using namespace tarvex;
using namespace Qt::StringLiterals;

// A register text comes through as Qt decodes UTF-8, but keeps a byte order mark that opens it.
class TestStoredUtf8 : public QObject {
    Q_OBJECT
private slots:
    void openingByteOrderMarkIsKept_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("text");
        QTest::newRow("mark and text") << QByteArray("\xEF\xBB\xBFTK") << QChar(0xFEFF) + u"TK"_s;
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QString(QChar(0xFEFF));
        QTest::newRow("mark in the middle") << QByteArray("a\xEF\xBB\xBF") << u"a"_s + QChar(0xFEFF);
        QTest::newRow("cyrillic") << QByteArray("Сбор 300 руб.") << u"Сбор 300 руб."_s;
        // Each invalid byte becomes its own replacement character, so the two bad bytes give two
        // U+FFFD after the a.
        QTest::newRow("invalid bytes") << QByteArray("a\x80\xFE") << u"a\uFFFD\uFFFD"_s;
    }
    void openingByteOrderMarkIsKept() {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, text);
        QCOMPARE(storedUtf8(utf8), text);
    }

    void nullAndEmptyStayApart() {
        QVERIFY(storedUtf8(QByteArrayView()).isNull());
        const QString empty = storedUtf8(QByteArrayView("", 0));
        QVERIFY(empty.isEmpty());
        QVERIFY(!empty.isNull());
    }
};

QTEST_GUILESS_MAIN(TestStoredUtf8)
#include "tst_storedutf8.moc"
