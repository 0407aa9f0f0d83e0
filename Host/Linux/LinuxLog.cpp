#include "Host/Linux/LinuxLog.h"

#include <QDebug>

namespace corvella::host {

const QLoggingCategory& LinuxLog::categoryFor(std::string_view category) {
    std::lock_guard lock(mutex_);
    auto it = categories_.find(category);
    if (it == categories_.end()) {
        // QLoggingCategory keeps the pointer to its name, so the name lives beside it.
        auto name = std::make_unique<QByteArray>(QByteArray(subsystem.data(), qsizetype(subsystem.size())) + '.' +
                                                 QByteArray(category.data(), qsizetype(category.size())));
        auto logCategory = std::make_unique<QLoggingCategory>(name->constData());
        it = categories_.emplace(std::string(category), std::make_pair(std::move(name), std::move(logCategory))).first;
    }
    return *it->second.second;
}

void LinuxLog::write(LogLevel level, std::string_view category, std::string_view message) {
    const QLoggingCategory& logCategory = categoryFor(category);
    const QString text = QString::fromUtf8(message.data(), qsizetype(message.size()));
    switch (level) {
    case LogLevel::debug:
        if (logCategory.isDebugEnabled())
            QMessageLogger(nullptr, 0, nullptr, logCategory.categoryName()).debug().noquote() << text;
        break;
    case LogLevel::info:
        if (logCategory.isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, logCategory.categoryName()).info().noquote() << text;
        break;
    case LogLevel::error:
        if (logCategory.isCriticalEnabled())
            QMessageLogger(nullptr, 0, nullptr, logCategory.categoryName()).critical().noquote() << text;
        break;
    }
}

} // namespace corvella::host
