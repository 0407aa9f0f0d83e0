/*
 * Builds the text shown for an item that could not be moved to the Trash: named() asks reasonOf()
 * for a pattern that fits the error, then has it translated and puts the name in place of "%1". An
 * error without a pattern leaves the bare name.
 */
#include "CorvellaApp/Cleanup/TrashFailureText.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "Host/FileTree.h"

#include <QCoreApplication>

#include <cerrno>
#include <system_error>

namespace corvella::TrashFailureText {

namespace {

// Must stay equal to the literal in each QT_TRANSLATE_NOOP below: the macro only marks text for
// extraction, and the lookup in named() finds it by this context.
constexpr const char* context = "corvella::TrashFailureText";

const char* reasonOf(const std::error_code& code) {
    if (code == host::TrashRefusal::alreadyInTrash)
        return QT_TRANSLATE_NOOP("corvella::TrashFailureText", "%1 (already in a trash folder)");
    if (code == host::TrashRefusal::noTrashOnVolume)
        return QT_TRANSLATE_NOOP("corvella::TrashFailureText",
                                 "%1 (no trash folder can be made on its drive)");
    if (code == std::errc::too_many_symbolic_link_levels)
        return QT_TRANSLATE_NOOP("corvella::TrashFailureText", "%1 (reached through a link)");
    // The folder at its path since the search is another one: mounted over it, or put in its place.
    if (code == std::errc::cross_device_link || code == std::error_condition(ESTALE, std::generic_category()))
        return QT_TRANSLATE_NOOP("corvella::TrashFailureText", "%1 (its folder is no longer the one searched)");
    return nullptr;
}

} // namespace

std::string named(const std::string& name, const std::error_code& failure) {
    const char* reason = reasonOf(failure);
    if (!reason)
        return name;
    return AppLocale::text(context, reason).arg(QString::fromStdString(name)).toStdString();
}

} // namespace corvella::TrashFailureText
