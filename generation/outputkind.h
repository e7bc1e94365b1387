#pragma once

#include <QFlags>

namespace tarvex {

// The four files Tarvex writes. Each is a flag of its own: a finding of the check may
// concern several outputs at once.
enum class OutputKind : unsigned { SmartKey = 0x1, SmartFlow = 0x2, Workbook = 0x4, AirlineList = 0x8 };
Q_DECLARE_FLAGS(OutputKinds, OutputKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(OutputKinds)

// Both scripts: what most findings of the check concern.
inline constexpr OutputKinds kScripts = OutputKinds(OutputKind::SmartKey) | OutputKind::SmartFlow;
inline constexpr OutputKinds kEveryOutput = kScripts | OutputKind::Workbook | OutputKind::AirlineList;

} // namespace tarvex
