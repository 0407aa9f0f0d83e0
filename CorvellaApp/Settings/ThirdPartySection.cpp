/*
 * Fills a settings group box with one row per component and its licence, then a button that opens
 * the full notices. The rows come from a fixed list, while the notice text is asked for only when
 * the sheet opens. The sheet deletes itself on close and the guarded pointer to it then turns
 * null, which is what lets a later press open a new one.
 */
#include "CorvellaApp/Settings/ThirdPartySection.h"

#include "CorvellaApp/Settings/LicenseSheet.h"
#include "CorvellaApp/Settings/ThirdPartyNotices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace corvella {

const std::vector<std::pair<QString, QString>>& ThirdPartySection::components() {
    // The database layer, the database itself and the interface toolkit; the notices list the rest.
    static const std::vector<std::pair<QString, QString>> list{
        {QStringLiteral("SQLiteCpp"), QStringLiteral("MIT")},
        {QStringLiteral("SQLite"), QStringLiteral("Public Domain")},
        {QStringLiteral("Qt"), QStringLiteral("LGPLv3")},
    };
    return list;
}

ThirdPartySection::ThirdPartySection(QWidget* parent) : QGroupBox(tr("Third-Party Software"), parent) {
    setObjectName(QStringLiteral("settingsThirdPartySection"));
    auto* form = new QFormLayout(this);
    for (const auto& [component, licence] : components()) {
        auto* value = new QLabel(licence, this);
        // Built from the untranslated component name, so it stays the same in each language, as in
        // licence_Qt.
        value->setObjectName(QStringLiteral("licence_") + component);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(component, value);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* show = new QPushButton(tr("Show Licenses…"), this);
    show->setObjectName(QStringLiteral("settingsShowLicenses"));
    row->addWidget(show);
    form->addRow(row);
    connect(show, &QPushButton::clicked, this, &ThirdPartySection::showLicenses);
}

void ThirdPartySection::showLicenses() {
    // A second request while the sheet exists must not stack another over it.
    if (sheet_)
        return;
    sheet_ = new LicenseSheet(ThirdPartyNotices::text(), this);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

} // namespace corvella
