/*
 * Builds the user's message for an engine refusal from three parts: the cause, what the task left
 * unchanged, and advice. Each part is chosen by a switch on the cause or task and on whether the
 * engine is PostgreSQL. refusalError() joins the parts and keeps the refusal inside the
 * StoreError, so retold() can compose it again for a different task.
 */
#include "enginerefusal.h"

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

QString causeText(RefusalCause cause, RegisterEngine engine) {
    // Any engine other than PostgreSQL gets the file wording.
    const bool server = engine == RegisterEngine::Postgres;
    switch (cause) {
    case RefusalCause::Busy:
        return server ? u"Запись реестра сейчас изменяет другая копия программы"_s
                      : u"Реестр занят другой программой, которая сейчас в него записывает"_s;
    case RefusalCause::ReadOnly:
        return server ? u"Реестр открыт только для чтения: вашей роли на сервере PostgreSQL не дано право изменять его "
                        u"таблицы"_s
                      : u"Реестр открыт только для чтения: нет права записи в его файл или в папку, где он лежит"_s;
    case RefusalCause::NoAccess:
        return server ? u"Вашей роли на сервере PostgreSQL не дано право читать реестр"_s
                      : u"Нет доступа к файлу реестра"_s;
    case RefusalCause::DiskFull:
        return server ? u"На сервере PostgreSQL не хватает места или памяти для реестра"_s
                      : u"На диске не хватает места для реестра"_s;
    case RefusalCause::Damaged:
        return server ? u"Данные реестра на сервере PostgreSQL повреждены"_s : u"Файл реестра повреждён"_s;
    case RefusalCause::DiskError:
        return server ? u"Ошибка чтения или записи на диске сервера PostgreSQL"_s
                      : u"Ошибка чтения или записи файла реестра на диске"_s;
    case RefusalCause::Disconnected:
        // The same text is given for either engine.
        return u"Связь с сервером PostgreSQL прервалась"_s;
    case RefusalCause::Other:
        // Other, and any value no case names, falls through to the general text after the switch.
        break;
    }
    return server ? u"Сервер PostgreSQL сообщил об ошибке"_s : u"База данных реестра сообщила об ошибке"_s;
}

QString outcomeText(RegisterTask task, const QString& subject) {
    switch (task) {
    case RegisterTask::Open:
        // Only Open and Read put `subject` into the text.
        return u"реестр %1 не открыт"_s.arg(subject);
    case RegisterTask::Read:
        return u"не удалось прочитать %1"_s.arg(subject);
    case RegisterTask::Begin:
        return u"изменение не начато"_s;
    case RegisterTask::Save:
        return u"изменения не сохранены"_s;
    case RegisterTask::Delete:
        // Delete falls through to the text after the switch.
        break;
    }
    return u"ничего не удалено"_s;
}

// What the user can do; empty when nothing but support staff can help.
QString adviceText(RefusalCause cause, RegisterTask task, RegisterEngine engine) {
    const bool server = engine == RegisterEngine::Postgres;
    switch (cause) {
    case RefusalCause::Busy:
        // This advice is lowercase and has no final period, because refusalError() joins it after
        // a comma and ends the sentence. Only opening suggests restarting the program.
        return task == RegisterTask::Open ? u"запустите программу заново через минуту"_s : u"повторите через минуту"_s;
    case RefusalCause::ReadOnly:
    case RefusalCause::NoAccess:
        return server ? u"Права на таблицы реестра может дать администратор сервера."_s
                      : u"Права на файл и папку реестра может дать администратор компьютера."_s;
    case RefusalCause::DiskFull:
        return server ? u"Сообщите администратору сервера."_s : u"Освободите место на диске и повторите."_s;
    case RefusalCause::Damaged:
        return server ? u"Сообщите администратору сервера."_s
                      : u"Восстановите файл из резервной копии или командой .recover программы sqlite3."_s;
    case RefusalCause::DiskError:
        return server ? u"Сообщите администратору сервера."_s : u"Проверьте диск и повторите."_s;
    case RefusalCause::Disconnected:
        return u"Проверьте сеть и сервер: при следующей команде программа подключится заново."_s;
    case RefusalCause::Other:
        break;
    }
    // No advice for an unknown cause.
    return {};
}

} // namespace

StoreError refusalError(RegisterTask task, const EngineRefusal& refusal, const QString& subject) {
    const RefusalCause cause = refusal.cause;
    QString message = causeText(cause, refusal.engine) + u"; "_s + outcomeText(task, subject);
    const QString advice = adviceText(cause, task, refusal.engine);
    // Busy gives "cause; outcome, advice." For example, "…; изменения не сохранены, повторите
    // через минуту." Every other cause gives "cause; outcome. Advice", or just a period when the
    // advice is empty.
    if (cause == RefusalCause::Busy)
        message += u", "_s + advice + u'.';
    else
        message += advice.isEmpty() ? u"."_s : u". "_s + advice;
    // A cause the message names says it all; the engine's own words, in English, only help where none is known.
    if (cause == RefusalCause::Other && !refusal.engineText.isEmpty())
        message += u" (%1: %2)"_s.arg(refusal.engine == RegisterEngine::Postgres ? u"PostgreSQL"_s : u"SQLite"_s,
                                      refusal.engineText.simplified());
    return StoreError(message, refusal);
}

StoreError retold(const StoreError& error, RegisterTask task, const QString& subject) {
    // An error without a refusal is returned unchanged.
    return error.refusal() ? refusalError(task, *error.refusal(), subject) : error;
}

} // namespace tarvex
