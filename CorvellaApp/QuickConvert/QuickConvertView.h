#pragma once

#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/Widgets/JobQueueView.h"
#include "CorvellaCore/QuickConvert/ImageFormat.h"
#include "CorvellaCore/QuickConvert/VideoPreset.h"
#include "Host/Workspace.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace corvella {

class SettingsSource;

// The content of the "Quick Convert" window: the files with their progress or result, the
// choices for pictures and videos before a run, and the buttons that start, stop and close it.
// Every choice is written straight into the settings. A video's progress moves its bar where it
// is, without the rows being made again.
class QuickConvertView final : public JobQueueView {
    Q_OBJECT

public:
    // `workspace` shows the new files in the file manager.
    QuickConvertView(QuickConvertController& controller, SettingsSource& settings, host::Workspace& workspace,
                     QWidget* parent = nullptr);

    static QString formatLabel(ImageFormat format);
    static QString presetLabel(VideoPreset preset);
    static QString sizeLabel(int size);
    // The status line of a row, for the states that show text.
    static QString statusText(const QuickConvertController::State& state);
    // The row of a file in the list.
    static JobRow row(const QuickConvertController::Item& item);
    // A slider position as the stored quality: the nearest whole number, halves away from zero.
    static int quality(double position);

    // The window's width, the list's least and most heights, and how its rows are drawn: closer
    // together than the Extract window's, the notes smaller and at most two lines.
    static const Measures measures;

private:
    // Puts every text in the interface language now chosen.
    void retranslate();
    // Shows the controller's files; what changed.
    JobQueueModel::Change refreshRows();
    void refreshState();
    void refreshChoices();

    QuickConvertController& controller_;
    SettingsSource& settings_;
    host::Workspace& workspace_;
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
