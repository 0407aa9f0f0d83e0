#include "CorvellaApp/App/AppDatabaseOpener.h"

#include <exception>
#include <utility>

namespace corvella {

AppDatabaseOpener::AppDatabaseOpener(std::function<std::filesystem::path()> pathFunction)
    : pathFunction_(std::move(pathFunction)) {}

const AppDatabase::Opened& AppDatabaseOpener::opened() {
    std::call_once(once_, [this] {
        AppDatabase::Opened result;
        // Every failure is kept, so call_once never sees an exception and never runs again.
        try {
            result.path = pathFunction_();
            result.database.emplace(result.path);
        } catch (const std::exception& error) {
            result.error = error.what();
        } catch (...) {
            result.error = "The database could not be opened.";
        }
        if (!result.database && result.error.empty())
            result.error = "The database could not be opened.";
        result_ = std::move(result);
    });
    return *result_;
}

} // namespace corvella
