#pragma once

#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaCore/QuickConvert/ImageFormat.h"
#include "CorvellaCore/QuickConvert/VideoPreset.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace corvella {

class SettingsSource;

// The content of the "Quick Convert" window: the files with their progress or result, the
// choices for pictures and videos before a run, and the buttons that start, stop and close it.
// Every choice is written straight into the settings.
class QuickConvertView final : public QWidget {
    Q_OBJECT

public:
    QuickConvertView(QuickConvertController& controller, SettingsSource& settings, QWidget* parent = nullptr);

    static QString formatLabel(ImageFormat format);
    static QString presetLabel(VideoPreset preset);
    static QString sizeLabel(int size);
    // The status line of a row, for the states that show text.
    static QString statusText(const QuickConvertController::State& state);
    // A slider position as the stored quality: the nearest whole number, halves away from zero.
    static int quality(double position);

    static constexpr int contentWidth = 460;
    static constexpr int minimumListHeight = 60;
    static constexpr int maximumListHeight = 220;
    static constexpr int progressWidth = 200;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Puts every text in the interface language now chosen.
    void retranslate();
    void refreshRows();
    // Moves the shown progress bars when that is all that changed; false when the rows need making.
    bool refreshProgress();
    void refreshState();
    void refreshChoices();
    void fitList();
    QWidget* makeStatus(const QuickConvertController::State& state, QWidget* parent);

    QuickConvertController& controller_;
    SettingsSource& settings_;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    // The items the rows show, and each row's progress bar (null for a row without one).
    std::vector<QuickConvertController::Item> shownItems_;
    std::vector<QProgressBar*> bars_;
    QWidget* form_ = nullptr;
    QFrame* formDivider_ = nullptr;
    QGroupBox* pictures_ = nullptr;
    QGroupBox* videos_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* size_ = nullptr;
    QWidget* qualityRow_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSlider* quality_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    class QCheckBox* keepMetadata_ = nullptr;
    QComboBox* preset_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* convert_ = nullptr;
    bool syncing_ = false;
};

} // namespace corvella
