#pragma once

#include <QIcon>
#include <QString>

#include <string_view>

class QColor;
class QLabel;
class QWidget;

namespace corvella::SettingsRowParts {

// Small pieces the settings page's sections share.

// A word-wrapped caption-size text in `color`, after a small `symbol`.
QWidget* symbolNote(std::string_view symbol, const QString& text, const QColor& color, QWidget* parent,
                    QLabel** textLabel = nullptr);
// Keeps `picker` from changing its value under a wheel that scrolls the page: it takes wheel
// steps only while it has the keyboard focus.
void ignoreWheelUnlessFocused(QWidget* picker);

} // namespace corvella::SettingsRowParts
