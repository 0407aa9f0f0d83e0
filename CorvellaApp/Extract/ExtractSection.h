#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaApp/Extract/RarSupport.h"
#include "Host/Lifetime.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace corvella {

class SettingsSource;

// The tools page's "Extract" section: whether the program opens the archive types it claims, a
// button that makes it so, the setting that moves an archive to the Trash after extracting it, and
// a note on how archives reach the program. Whether it is the default opener, and which program
// opens RAR archives (RAR is claimed only where one does), is read when the section is made, each
// time it comes on screen and after each run of the button.
class ExtractSection final : public QGroupBox {
    Q_OBJECT
public:
    struct Defaults {
        std::function<bool()> areCorvella;
        // Starts making the program the default opener and returns at once; `done` is called on
        // the main thread when it has finished, unless `owner` has ended by then.
        std::function<void(const host::Lifetime& owner, std::function<void()> done)> makeCorvella;
        // Which program opens RAR archives here; none given stands for 7-Zip.
        std::function<RarSupport::Reader()> rarReader;
    };
    // The desktop's own default applications, as `system` gives them.
    static Defaults systemDefaults(const ExtractServices& system);

    ExtractSection(SettingsSource& viewModel, Defaults defaults, QWidget* parent = nullptr);

    bool isDefault() const { return isDefault_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readState();
    void reread();
    void render();
    void retranslate();

    SettingsSource& viewModel_;
    Defaults defaults_;
    bool isDefault_ = false;
    RarSupport::Reader rarReader_ = RarSupport::Reader::sevenZip;
    QLabel* status_;
    QPushButton* makeDefault_;
    QCheckBox* trashArchives_;
    QLabel* note_;
    host::Lifetime lifetime_;
};

} // namespace corvella
