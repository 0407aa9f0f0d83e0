#pragma once

#include "CorvellaCore/Clipboard/ClipboardError.h"
#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/Domain/Expected.h"

#include <type_traits>

namespace corvella {

// Why a clipboard repository call failed for an ordinary reason: the database failed (a full disk,
// a locked or damaged file; `sqliteCode` is SQLite's extended result code, 0 when the failure did
// not come from SQLite), or the item could not be sealed, opened or decoded (a row that is damaged
// or sealed under another key, an item too large to be stored). The failure's text is the
// database's message or the item's, the latter in words fit for the user.
struct ClipboardFailure {
    enum class Source { database, item };
    Source source = Source::database;
    int sqliteCode = 0;

    bool operator==(const ClipboardFailure&) const = default;
};

// What `attemptClipboard` hands back: the call's value (`Success` for a call that returns
// nothing), or the clipboard's failure.
template <typename T> using ClipboardOutcome = Expected<T, ClipboardFailure>;

// Runs `call()` (a `ClipboardRepository` method, or a sealing or opening of the repository's
// crypto) and hands what came of it to a feature as a value, as `attemptDatabase` does for the
// database alone. Anything else the call throws (a programming error, no memory) is not an
// ordinary outcome and passes through.
template <class F> auto attemptClipboard(F&& call) {
    // The value `attemptDatabase` would hand back: `Success` for a call that returns nothing.
    using Outcome = ClipboardOutcome<std::decay_t<decltype(*attemptDatabase(call))>>;
    try {
        return attemptDatabase(call).transformFailure([](const Failed<DatabaseFailure>& failed) {
            return Failed<ClipboardFailure>{{ClipboardFailure::Source::database, failed.kind.sqliteCode},
                                            failed.text};
        });
    } catch (const ClipboardError& error) {
        return Outcome(Failed<ClipboardFailure>{{ClipboardFailure::Source::item, 0}, error.what()});
    }
}

} // namespace corvella
