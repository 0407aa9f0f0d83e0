#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Domain/Expected.h"

#include <type_traits>

namespace corvella {

// Why a database call failed for an ordinary reason (a full disk, a file another program holds
// locked, a damaged file, a closed queue): SQLite's extended result code, 0 when the failure did
// not come from SQLite. The failure's text is the message the database gave.
struct DatabaseFailure {
    int sqliteCode = 0;

    bool operator==(const DatabaseFailure&) const = default;
};

// What `attemptDatabase` hands back: the call's value (`Success` for a call that returns
// nothing), or the database's failure.
template <typename T> using DatabaseOutcome = Expected<T, DatabaseFailure>;

// Runs `call()` (a block on a `DatabaseQueue`, or a store's method that runs one) and hands what
// came of it to a feature as a value. The database's own failures come back as a
// `Failed<DatabaseFailure>`; the block's transaction has been rolled back by then. Anything else
// the call throws (a programming error, no memory) is not an ordinary outcome and passes through.
template <class F> auto attemptDatabase(F&& call) {
    using Result = std::invoke_result_t<F&>;
    using Value = std::conditional_t<std::is_void_v<Result>, Success, std::decay_t<Result>>;
    using Outcome = DatabaseOutcome<Value>;
    try {
        if constexpr (std::is_void_v<Result>) {
            call();
            return Outcome(done);
        } else {
            return Outcome(call());
        }
    } catch (const DatabaseError& error) {
        return Outcome(Failed<DatabaseFailure>{{error.sqliteCode()}, error.what()});
    } catch (const SQLite::Exception& error) {
        // A statement run outside a queue's block (which translates its own).
        const DatabaseError translated = DatabaseQueue::translate(error);
        return Outcome(Failed<DatabaseFailure>{{translated.sqliteCode()}, translated.what()});
    }
}

} // namespace corvella
