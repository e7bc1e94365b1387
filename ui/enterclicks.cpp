/*
 * Gives a button an event filter that turns a Return or keypad Enter press with no modifier into a
 * click and consumes the key; other keys and modified presses pass on unchanged.
 */
#include "enterclicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace tarvex {

namespace {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

} // namespace

void clickOnEnter(QAbstractButton* button) {
    // Parenting the filter to the button deletes it along with the button.
    button->installEventFilter(new EnterClicks(button));
}

} // namespace tarvex
