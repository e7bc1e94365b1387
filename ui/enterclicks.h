#pragma once

class QAbstractButton;

namespace tarvex {

// Lets Enter press the button while it has the focus, as Space does, for a button that is kept from
// becoming the dialog's default (Enter typed in a box of the dialog must not press it).
void clickOnEnter(QAbstractButton* button);

} // namespace tarvex
