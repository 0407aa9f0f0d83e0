/*
 * Holds the report text the cleanup models share and words the outcome of a move to the Trash.
 */
#include "CorvellaApp/Cleanup/CleanupReport.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Domain/ByteCountText.h"

#include <QCoreApplication>

#include <algorithm>

namespace corvella {

namespace {

// The cleanup models' texts share one translation context.
constexpr const char* context = "corvella::CleanupViewModel";

// Only marked for translation here; the lookup is made in trashReport() at each call.
const char* const movedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Moved %1 to the Trash.");
const char* const movedFailedText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Moved %1 to the Trash. Could not move: %2");

std::string joined(const std::vector<std::string>& names, std::size_t count) {
    std::string out;
    // With a count of 3, five names give the first three; a shorter list is taken whole, and an
    // empty one gives an empty string.
    for (std::size_t i = 0; i < std::min(count, names.size()); ++i) {
        if (i > 0)
            out += ", ";
        out += names[i];
    }
    return out;
}

} // namespace

CleanupReport::CleanupReport(QObject* parent) : QObject(parent) {}

void CleanupReport::setStatusMessage(std::optional<std::string> message) {
    // An equal text raises no signal, so views are not refreshed for it.
    if (message == statusMessage_)
        return;
    statusMessage_ = std::move(message);
    emit statusMessageChanged();
}

std::string CleanupReport::reportBytes(std::int64_t bytes) {
    return ByteCountText::format(std::max<std::int64_t>(bytes, 0));
}

std::string CleanupReport::trashReport(std::int64_t freedBytes, const std::vector<std::string>& failedNames) {
    const QString amount = QString::fromStdString(reportBytes(freedBytes));
    if (failedNames.empty())
        return AppLocale::text(context, movedText).arg(amount).toStdString();
    // Both values go in through one arg() call, so a %1 inside a file name is not taken for a
    // placeholder.
    return AppLocale::text(context, movedFailedText)
        .arg(amount, QString::fromStdString(joined(failedNames, 3)))
        .toStdString();
}

} // namespace corvella
