// The module is built into the program rather than installed beside the library's own: it is
// made a built-in module, registered by installPngImagePlugin().
#define QT_STATICPLUGIN

#include "CorvellaApp/App/PngImagePlugin.h"

#include "CorvellaApp/App/PngImageHandler.h"

#include <QImageIOPlugin>
#include <QPluginLoader>

#include <mutex>

namespace corvella {

// The image-format module for "png". Asked first for a file named ".png", it takes the file when
// its bytes are a PNG picture; otherwise it declines and the other modules are asked as before.
class PngImagePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PngImagePlugin.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        // Only reads, only of PNG bytes, and never for the PNG reader the handler itself asks.
        if (format != "png" || PngImageHandler::asking() || !PngImageHandler::startsWithPng(device))
            return {};
        return CanRead;
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new PngImageHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArrayLiteral("png") : format);
        return handler;
    }
};

} // namespace corvella

#include "PngImagePlugin.moc"

namespace corvella {

void installPngImagePlugin() {
    static std::once_flag once;
    std::call_once(once, [] { qRegisterStaticPluginFunction(qt_static_plugin_PngImagePlugin()); });
}

} // namespace corvella
