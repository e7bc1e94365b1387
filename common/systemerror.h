#pragma once

#include <QString>

namespace tarvex {

// Why the system refused, in Russian: "на диске нет места". A rare reason keeps the system's own words and number.
QString systemErrorText(int errorNumber);

} // namespace tarvex
