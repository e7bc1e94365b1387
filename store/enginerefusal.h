#pragma once

#include "storeerror.h"

#include <QString>

namespace tarvex {

// What the program was doing with the register when its engine refused; it decides what the
// message says is kept.
enum class RegisterTask {
    Open,   // opening the register: it stays closed
    Read,   // reading it: nothing changes
    Begin,  // making ready to take a change: nothing is begun
    Save,   // storing a change: it is not stored
    Delete, // deleting: nothing is deleted
};

// The error the user is shown for a refusal: what happened, what is kept and what to do,
// in Russian, then the engine's own words in brackets for support staff:
// "Реестр занят другой программой, которая сейчас в него записывает; изменения не
// сохранены, повторите через минуту. (SQLite: database is locked)".
// `subject` is what was read (a Russian name in the accusative, the table's name in
// brackets) or the file that was opened; saving and deleting do not use it.
StoreError refusalError(RegisterTask task, const EngineRefusal& refusal, const QString& subject = QString());

// The same failure told for the task it ended: a step of a save that had to read first
// fails the save. An error that is no refusal stays as it is.
StoreError retold(const StoreError& error, RegisterTask task, const QString& subject = QString());

} // namespace tarvex
