/*
 * Builds two rows of segmented buttons whose checked state is a view of the stored preferences. A
 * click goes from the button group to chooseTheme or chooseLanguage, which writes the user
 * defaults when the value differs, runs the matching apply callback if one is set, and ends in
 * render. That method reads the defaults again, so the buttons show what is stored and not merely
 * what was clicked. Each button carries its stored text in the "option" property, the link between
 * the widgets and the defaults.
 */
#include "CorvellaApp/Settings/AppearanceSection.h"

#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "Host/UserDefaults.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace corvella {

namespace {

// Checks the button whose option is `raw`, or none when no option matches.
void select(QButtonGroup* group, const QString& raw) {
    // An exclusive group refuses to uncheck its checked button, so a text that matches no option
    // would leave the old segment lit. Exclusivity is lifted for the loop and then restored, so
    // that clicks keep to one choice.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(button->property("option").toString() == raw);
    group->setExclusive(true);
}

} // namespace

AppearanceSection::AppearanceSection(SettingsDependencies& dependencies, QWidget* parent)
    : QGroupBox(tr("Appearance"), parent), dependencies_(dependencies) {
    setObjectName(QStringLiteral("settingsAppearanceSection"));
    // Has to be installed before the first addPicker call, which casts this layout and adds its
    // row to it.
    new QFormLayout(this);
    theme_ = addPicker(tr("Theme"), "settingsTheme",
                       {{tr("System"), QStringLiteral("system")},
                        {tr("Light"), QStringLiteral("light")},
                        {tr("Dark"), QStringLiteral("dark")}});
    // The language names stay as they are in every language.
    language_ = addPicker(
        tr("Language"), "settingsLanguage",
        {{QStringLiteral("VI"), QStringLiteral("vi")}, {QStringLiteral("EN"), QStringLiteral("en")}});
    connect(theme_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { chooseTheme(button->property("option").toString()); });
    connect(language_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { chooseLanguage(button->property("option").toString()); });
    render();
}

void AppearanceSection::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // A style sheet keeps the colours of the palette it was applied with: the pickers' sheets
        // are applied again, so their segments take the new palette's colours (a change of
        // appearance while the page is open).
        for (QButtonGroup* group : {theme_, language_})
            if (auto* row = group ? qobject_cast<QWidget*>(group->parent()) : nullptr)
                row->setStyleSheet(row->styleSheet());
    }
    QGroupBox::changeEvent(event);
}

// The row widget is the group's parent, which is how changeEvent finds the widget that holds the
// style sheet. Button names join the row's name and the option: "settingsTheme" with "dark" gives
// "settingsTheme_dark".
QButtonGroup* AppearanceSection::addPicker(const QString& label, const char* name,
                                           const std::vector<std::pair<QString, QString>>& options) {
    auto* row = new QWidget(this);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The chosen segment in the accent colour, which every palette (the dark one too) shows clearly.
    row->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: palette(highlight); "
                                      "color: palette(highlighted-text); border: 1px solid palette(highlight); "
                                      "border-radius: 3px; padding: 4px 12px; }"));
    auto* group = new QButtonGroup(row);
    for (const auto& [text, option] : options) {
        auto* button = new QPushButton(text, row);
        button->setObjectName(QString::fromLatin1(name) + QLatin1Char('_') + option);
        button->setCheckable(true);
        // Segments of one width, whichever is chosen.
        button->setMinimumWidth(std::max(72, button->fontMetrics().horizontalAdvance(text) + 30));
        button->setProperty("option", option);
        group->addButton(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    static_cast<QFormLayout*>(this->layout())->addRow(label, row);
    return group;
}

std::string AppearanceSection::themeRaw() const {
    return dependencies_.userDefaults.string(ThemePreference::preferenceKey).value_or("system");
}

void AppearanceSection::chooseTheme(const QString& raw) {
    if (raw.toStdString() != themeRaw()) {
        dependencies_.userDefaults.set(ThemePreference::preferenceKey, raw.toStdString());
        if (dependencies_.applyTheme)
            dependencies_.applyTheme();
    }
    render();
}

// With nothing stored, the optional is empty and differs from every text, so a click on the
// segment already lit still stores that language. The theme differs here: themeRaw fills in
// "system" before the comparison.
void AppearanceSection::chooseLanguage(const QString& raw) {
    const std::optional<std::string> stored = dependencies_.userDefaults.string(AppLocale::preferenceKey);
    if (stored != raw.toStdString()) {
        dependencies_.userDefaults.set(AppLocale::preferenceKey, raw.toStdString());
        if (dependencies_.applyLanguage)
            dependencies_.applyLanguage();
    }
    render();
}

// setChecked does not emit buttonClicked, so this never leads back into the choose methods. The
// language comes from AppLocale::selected, which is also given the system locale, so a segment can
// be lit before the user has chosen one.
void AppearanceSection::render() {
    select(theme_, QString::fromStdString(themeRaw()));
    select(language_,
           QString::fromStdString(
               AppLocale::selected(dependencies_.userDefaults, dependencies_.systemLocale).toString()));
}

} // namespace corvella
