#pragma once

#include <QGroupBox>
#include <QPointer>

#include <utility>
#include <vector>

namespace corvella {

class LicenseSheet;

// The "Third-Party Software" section: the main components the application is built on with their
// licences, and "Show Licenses…", which opens the sheet with every notice.
class ThirdPartySection : public QGroupBox {
    Q_OBJECT

public:
    // The components named in the section, with their licences (never translated).
    static const std::vector<std::pair<QString, QString>>& components();

    explicit ThirdPartySection(QWidget* parent = nullptr);

    bool isShowingLicenses() const { return !sheet_.isNull(); }
    void showLicenses();

private:
    QPointer<LicenseSheet> sheet_;
};

} // namespace corvella
