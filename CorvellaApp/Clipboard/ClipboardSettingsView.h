#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace corvella {

class ClipboardStore;
class ExcludedAppsList;
class HotKeyManager;
class Permissions;

namespace host {
class MainQueue;
}

// The clipboard page of the main window: recording, the panel's shortcut, pasting, the two
// retention limits, the applications never recorded, why the keyring is asked (until the history
// has opened), the history key's failure, and clearing the history after a confirmation. The
// settings are those of the store's settings source; the store prunes the stored history at once
// when a retention limit changes.
class ClipboardSettingsView : public QWidget {
    Q_OBJECT

public:
    // The options of "Keep" and "For", in their order: the stored value and its text.
    static std::vector<std::pair<std::int64_t, QString>> keepOptions();
    static std::vector<std::pair<std::int64_t, QString>> forOptions();
    // The position of a stored value among the options; none for a value that is not offered.
    static std::optional<int> optionIndex(const std::vector<std::pair<std::int64_t, QString>>& options,
                                          std::int64_t value);

    // Without a hot-key manager the shortcut row is left out.
    // `permissions`: where the desktop's window access waits for the next login, the paste note
    // says so; none leaves that out.
    ClipboardSettingsView(ClipboardStore& store, HotKeyManager* hotKeys, host::MainQueue& mainQueue,
                          QWidget* parent = nullptr, const Permissions* permissions = nullptr);

    bool isConfirmingClear() const { return confirmingClear_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();

    ClipboardStore& store_;
    bool confirmingClear_ = false;

    QCheckBox* recordToggle_;
    QCheckBox* pasteToggle_;
    QComboBox* keep_;
    QComboBox* for_;
    QLabel* keyringNotice_;
    QLabel* failure_;
    ExcludedAppsList* excluded_;
    QStackedWidget* clearRow_;
    QPushButton* clearButton_;
    QLabel* confirmText_;
};

} // namespace corvella
