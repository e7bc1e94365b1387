/*
 * Gathers every setting into one OptionValues snapshot, each field filled by the Options reader of
 * the same kind. The three output namings keep their name and date but take their folder from the
 * configured section through asConfigured.
 */
#include "options.h"

namespace tarvex {

OptionValues Options::values() const {
    OptionValues values;
    values.header = header();
    values.mainFont = mainFont();
    values.rates = roughRates();
    values.expiryWarningDays = expiryWarningDays();
    values.registerEngine = registerEngine();
    values.serverAddress = serverAddress();
    values.scriptPrefix = scriptPrefix();
    values.remarkCommandsAllowed = remarkCommandsAllowed();
    values.smartKey = asConfigured(smartKeyNaming());
    values.scriptsPath = values.smartKey.path; // one folder box for both scripts shows the Smart Key folder
    values.smartFlow = asConfigured(smartFlowNaming());
    values.workbook = asConfigured(workbookNaming());
    // Keeps only group tasks that are also create-all box names, in groupTasks() order, and drops
    // repeats: a task listed twice is ticked once.
    for (const QString& task : groupTasks()) {
        if (createAllTaskBoxNames().contains(task) && !values.tickedTasks.contains(task))
            values.tickedTasks.append(task);
    }
    return values;
}

OutputNaming Options::asConfigured(const OutputNaming& naming) const {
    // Only the folder changes: configuredFolder() resolves the naming's section, while the name
    // and date pass through as given.
    return {configuredFolder(naming.section), naming.name, naming.date};
}

} // namespace tarvex
