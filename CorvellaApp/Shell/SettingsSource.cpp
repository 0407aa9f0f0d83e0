/*
 * Ties a plain function to settingsChanged; the returned subscription keeps the connection's
 * handle and disconnects it when it ends.
 */
#include "CorvellaApp/Shell/SettingsSource.h"

namespace corvella {

host::Subscription SettingsSource::observe(std::function<void()> changed) {
    const QMetaObject::Connection connection =
        QObject::connect(this, &SettingsSource::settingsChanged, std::move(changed));
    return host::Subscription([connection] { QObject::disconnect(connection); });
}

} // namespace corvella
