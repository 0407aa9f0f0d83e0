#pragma once

#include <memory>
#include <string>

namespace corvella {

class DatabaseQueue;

// The running keep-awake session as the settings row "keep_awake_session": the text of
// `KeepAwakeSessionRecord::encode` while a session runs, the empty text when none does. Both
// operations throw the database's errors.
struct KeepAwakeSessionStore {
    static constexpr const char* key = "keep_awake_session";

    std::shared_ptr<DatabaseQueue> dbQueue;

    // The stored text, or the empty text when there is no row.
    std::string load() const;
    // Stores `text`, replacing what was there, in one write transaction.
    void save(const std::string& text) const;
};

} // namespace corvella
