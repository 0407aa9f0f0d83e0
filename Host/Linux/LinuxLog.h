#pragma once

#include "Host/Log.h"

#include <QLoggingCategory>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace corvella::host {

// The log on Qt's logging categories, named "com.morvantelsie.corvella.<category>", so that
// QT_LOGGING_RULES can select them.
class LinuxLog final : public Log {
public:
    void write(LogLevel level, std::string_view category, std::string_view message) override;

private:
    const QLoggingCategory& categoryFor(std::string_view category);

    std::mutex mutex_;
    std::map<std::string, std::pair<std::unique_ptr<QByteArray>, std::unique_ptr<QLoggingCategory>>, std::less<>>
        categories_;
};

} // namespace corvella::host
