/*
 * Turns a list of conditions into the commission and fee texts. Both texts get exactly one line
 * per condition, so line n of each belongs to the same condition; an empty list gives two empty
 * texts.
 */
#include "commissionsummary.h"

#include "validity.h"

using namespace Qt::StringLiterals;

namespace tarvex {

CommissionSummary summarizeConditions(const ConditionList& conditions) {
    CommissionSummary summary;
    for (const ConditionRecord& condition : conditions) {
        summary.commission += condition.comCondition + u" - "_s;
        // The percentage appears only when set. The sum text and comVal are always appended, so
        // "X" at 7.5% reads "X - 7.5%".
        if (condition.comPct)
            summary.commission += condition.comPct->toText() + u'%';
        summary.commission += condition.comSumText() + condition.comVal;
        // A condition that starts later says so: without it, it would look in force today.
        if (!condition.validFrom.isNull())
            summary.commission += u" с "_s + dayText(condition.validFrom);
        if (!condition.validTill.isNull())
            summary.commission += u" по "_s + dayText(condition.validTill);
        summary.commission += u'\r';
        if (!condition.fee.isEmpty())
            summary.fee += condition.comCondition + u" - "_s + condition.fee;
        // Ends the line even for a condition without a fee, so the fee lines keep count with the
        // commission lines.
        summary.fee += u'\r';
    }
    return summary;
}

} // namespace tarvex
