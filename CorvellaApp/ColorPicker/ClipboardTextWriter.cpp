#include "CorvellaApp/ColorPicker/ClipboardTextWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace corvella {

std::function<void(const std::string&)> clipboardTextWriter() {
    return [](const std::string& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    };
}

} // namespace corvella
