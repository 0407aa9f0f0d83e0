/*
 * Shows the conversion window's content and passes the user's wishes on: rows and buttons follow
 * the controller, choices follow the settings. The constructor builds and connects the widgets,
 * then fills them through retranslate, refreshChoices and refreshState. A choice goes from its
 * widget into the settings, and settingsChanged brings it back through refreshChoices, where
 * `syncing_` keeps the widgets' own signals from writing again. The controller's itemsChanged
 * describes the rows anew and, for more than a step of progress, also runs refreshState, which
 * shows, hides and resizes.
 */
#include "CorvellaApp/QuickConvert/QuickConvertView.h"

#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaCore/QuickConvert/ConvertWindowState.h"
#include "CorvellaCore/QuickConvert/QuickConvert.h"
#include "Host/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace corvella {

namespace {

using Kind = QuickConvertController::State::Kind;

constexpr int padding = 16;

// Rows closer together than the look's defaults, a shorter bar, and smaller notes of two lines at most.
JobRowDelegate::Look compactLook() {
    JobRowDelegate::Look look;
    look.rowGap = 8;
    look.lineGap = 1;
    look.progressWidth = 200;
    look.noteScale = 0.85;
    look.noteLines = 2;
    return look;
}


QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString fileName(const std::string& path) {
    return QString::fromStdString(std::filesystem::path(path).filename().string());
}

} // namespace

const JobQueueView::Measures QuickConvertView::measures = {
    .contentWidth = 460, .minimumListHeight = 60, .maximumListHeight = 220, .look = compactLook()};

QString QuickConvertView::formatLabel(ImageFormat format) {
    switch (format) {
    case ImageFormat::webp: return QStringLiteral("WebP");
    case ImageFormat::avif: return QStringLiteral("AVIF");
    case ImageFormat::heic: return QStringLiteral("HEIC");
    case ImageFormat::jpeg: return QStringLiteral("JPEG");
    case ImageFormat::png: return QStringLiteral("PNG");
    }
    return {};
}

// tr() runs at the call, so the text is in the language of that moment; retranslate asks again
// after a change.
QString QuickConvertView::presetLabel(VideoPreset preset) {
    switch (preset) {
    case VideoPreset::mp4Copy: return tr("MP4, same quality (fast, nothing re-encoded)");
    case VideoPreset::h264_1080p: return tr("MP4 H.264, up to 1080p (plays anywhere)");
    case VideoPreset::hevc_1080p: return tr("MP4 HEVC, up to 1080p (smaller)");
    case VideoPreset::h264_720p: return tr("MP4 H.264, up to 720p (smallest)");
    case VideoPreset::audioM4A: return tr("Sound only (M4A)");
    }
    return {};
}

// Zero stands for no limit rather than for a length; 2048 would give "Longest side 2048 px".
QString QuickConvertView::sizeLabel(int size) {
    if (size == 0)
        return tr("Same as the original");
    return tr("Longest side %1 px").arg(QString::fromLatin1(std::to_string(size)));
}

// A working file has a text only while its fraction is unknown; with one, row() shows a bar and
// returns before it asks for a text.
QString QuickConvertView::statusText(const QuickConvertController::State& state) {
    switch (state.kind) {
    case Kind::working: return state.fraction ? QString() : tr("Converting…");
    case Kind::done: return fileName(state.output);
    case Kind::failed: return state.message;
    case Kind::waiting: return tr("Waiting");
    case Kind::unsupported: return tr("Not a picture or a video: left as it is");
    }
    return {};
}

JobRow QuickConvertView::row(const QuickConvertController::Item& item) {
    JobRow row;
    row.id = item.id;
    row.title = fileName(item.url);
    row.file = QString::fromStdString(item.url);
    const QuickConvertController::State& state = item.state;
    // Gives the row a bar or one note, never both. A fraction of 0.0 still gets a bar, since the
    // test is for its presence and not for the number.
    if (state.kind == Kind::working && state.fraction) {
        row.progress = *state.fraction;
        return row;
    }
    JobRow::Note note;
    note.text = statusText(state);
    if (state.kind == Kind::done) {
        note.tone = JobRow::Tone::good;
        note.symbol = QStringLiteral("checkmark.circle.fill");
    } else if (state.kind == Kind::failed) {
        note.tone = JobRow::Tone::bad;
        note.symbol = QStringLiteral("xmark.circle.fill");
        note.wraps = true;
    }
    row.notes.push_back(note);
    return row;
}

// 72.4 gives 72 and 72.5 gives 73; a plain cast would cut both to 72.
int QuickConvertView::quality(double position) {
    return static_cast<int>(std::lround(position));
}

// The widgets get their entries and ranges before any signal is connected. A combo box selects its
// first item as it is added, and the slider moves up to its minimum; neither may reach the
// settings as if the user had chosen it.
QuickConvertView::QuickConvertView(QuickConvertController& controller, SettingsSource& settings,
                                   host::Workspace& workspace, QWidget* parent)
    : JobQueueView(measures, QStringLiteral("quickConvertList"), parent), controller_(controller),
      settings_(settings), workspace_(workspace) {
    setObjectName("quickConvertView");

    // The choices, before a run.
    form_ = new QWidget(this);
    form_->setObjectName("quickConvertForm");
    auto* formLayout = new QVBoxLayout(form_);
    formLayout->setContentsMargins(padding, padding / 2, padding, padding / 2);

    pictures_ = new QGroupBox(tr("Pictures"), form_);
    pictures_->setObjectName("quickConvertPictures");
    auto* pictureForm = new QFormLayout(pictures_);
    format_ = new QComboBox(pictures_);
    format_->setObjectName("quickConvertFormat");
    // The item's data holds the format's stored name, which the change handler and refreshChoices
    // work with; the label is for display and can change with the language.
    for (const ImageFormat format : allCases<ImageFormat>())
        format_->addItem(formatLabel(format), QString::fromLatin1(toString(format)));
    pictureForm->addRow(tr("Format"), format_);
    size_ = new QComboBox(pictures_);
    size_->setObjectName("quickConvertSize");
    for (const int size : QuickConvert::sizeChoices)
        size_->addItem(sizeLabel(size), size);
    pictureForm->addRow(tr("Size"), size_);
    // Slider and number share one widget, so that hiding it hides both.
    qualityRow_ = new QWidget(pictures_);
    auto* qualityLine = new QHBoxLayout(qualityRow_);
    qualityLine->setContentsMargins(0, 0, 0, 0);
    quality_ = new QSlider(Qt::Horizontal, qualityRow_);
    quality_->setObjectName("quickConvertQuality");
    quality_->setRange(40, 100);
    quality_->setSingleStep(5);
    quality_->setPageStep(5);
    quality_->setTickInterval(5);
    qualityLine->addWidget(quality_, 1);
    qualityValue_ = new QLabel(qualityRow_);
    qualityValue_->setObjectName("quickConvertQualityValue");
    // A fixed width keeps the slider from changing length as the number goes from 95 to 100.
    qualityValue_->setFixedWidth(30);
    qualityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont digits = qualityValue_->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFixedPitch(true);
    qualityValue_->setFont(digits);
    qualityLine->addWidget(qualityValue_);
    qualityLabel_ = new QLabel(tr("Quality"), pictures_);
    pictureForm->addRow(qualityLabel_, qualityRow_);
    keepMetadata_ = new QCheckBox(tr("Keep camera, location and other details"), pictures_);
    keepMetadata_->setObjectName("quickConvertKeepMetadata");
    pictureForm->addRow(keepMetadata_);
    formLayout->addWidget(pictures_);

    videos_ = new QGroupBox(tr("Videos"), form_);
    videos_->setObjectName("quickConvertVideos");
    auto* videoForm = new QFormLayout(videos_);
    preset_ = new QComboBox(videos_);
    preset_->setObjectName("quickConvertPreset");
    for (const VideoPreset preset : allCases<VideoPreset>())
        preset_->addItem(presetLabel(preset), QString::fromLatin1(toString(preset)));
    videoForm->addRow(tr("Convert to"), preset_);
    formLayout->addWidget(videos_);

    QLabel* note = makeCaptionLabel(tr("Each new file is saved next to its original; nothing is replaced."), form_);
    note->setObjectName("quickConvertNote");
    note->setWordWrap(true);
    formLayout->addWidget(note);
    addBelowList(form_);
    formDivider_ = divider(this);
    addBelowList(formDivider_);

    // The buttons get only an object name and a side here; their texts come from retranslate,
    // called at the end of the constructor.
    reveal_ = addButton(QStringLiteral("quickConvertReveal"), Side::leading);
    stop_ = addButton(QStringLiteral("quickConvertStop"), Side::trailing);
    done_ = addButton(QStringLiteral("quickConvertDone"), Side::trailing);
    cancel_ = addButton(QStringLiteral("quickConvertCancel"), Side::trailing);
    convert_ = addButton(QStringLiteral("quickConvertConvert"), Side::trailing);

    // Escape closes the window before a run and once it is over; while it runs, only Stop ends it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (cancel_->isVisible() || done_->isVisible())
            controller_.close();
    });

    // The data is read instead of the index or the label, so the order and language of the entries
    // do not matter. A name that fromString does not know leaves the settings alone.
    connect(format_, &QComboBox::currentIndexChanged, this, [this] {
        if (syncing_)
            return;
        if (const auto format = fromString<ImageFormat>(format_->currentData().toString().toStdString()))
            settings_.update([&](AppSettings& s) { s.convertImageFormat = *format; });
    });
    connect(size_, &QComboBox::currentIndexChanged, this, [this] {
        if (!syncing_)
            settings_.update([&](AppSettings& s) { s.convertMaxDimension = size_->currentData().toInt(); });
    });
    connect(quality_, &QSlider::valueChanged, this, [this](int value) {
        if (syncing_)
            return;
        // Keyboard and wheel steps land on multiples of 5; a drag snaps to the nearest one.
        const int snapped = quality(value / 5.0) * 5;
        // With 83, 83 / 5.0 is 16.6, rounded to 17 and stored as 85; 82 gives 16.4 and so 80. When
        // settingsChanged arrives, refreshChoices moves the slider to the stored value.
        settings_.update([&](AppSettings& s) { s.convertQuality = snapped; });
    });
    connect(keepMetadata_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_)
            settings_.update([&](AppSettings& s) { s.convertKeepMetadata = on; });
    });
    connect(preset_, &QComboBox::currentIndexChanged, this, [this] {
        if (syncing_)
            return;
        if (const auto preset = fromString<VideoPreset>(preset_->currentData().toString().toStdString()))
            settings_.update([&](AppSettings& s) { s.convertVideoPreset = *preset; });
    });

    // The result of each request is ignored, so one that fails does not keep the next from being
    // made.
    connect(reveal_, &QPushButton::clicked, this, [this] {
        for (const std::string& output : controller_.outputs())
            (void)workspace_.revealInFileManager(output);
    });
    connect(stop_, &QPushButton::clicked, this, [this] { controller_.stop(); });
    connect(done_, &QPushButton::clicked, this, [this] { controller_.close(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { controller_.close(); });
    connect(convert_, &QPushButton::clicked, this, [this] { controller_.convert(); });

    // A video's progress arrives a few times a second while it converts: its bar moves where it is,
    // and the rows and the window's size are left as they are.
    connect(&controller_, &QuickConvertController::itemsChanged, this, [this] {
        // The rows are refreshed on each signal, and the result decides the rest. refreshState
        // calls adjustSize, so running it for every step of progress would undo a size the user
        // gave the window.
        if (refreshRows() != JobQueueModel::Change::progress)
            refreshState();
    });
    connect(&controller_, &QuickConvertController::isRunningChanged, this, &QuickConvertView::refreshState);
    connect(&settings_, &SettingsSource::settingsChanged, this, &QuickConvertView::refreshChoices);
    // The first fill: texts and rows, then the stored choices, then visibility and size, so that
    // adjustSize already counts the final texts.
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    refreshChoices();
    refreshState();
}

// Sets texts only. Item data and current indexes stay, so a change of language neither loses a
// choice nor writes one to the settings.
void QuickConvertView::retranslate() {
    // addRow made these labels itself from a text, so no member points to them and they are found
    // through their field. The cast relies on the constructor giving each of these boxes a
    // QFormLayout.
    const auto labelFor = [](QGroupBox* box, QWidget* field) {
        auto* form = static_cast<QFormLayout*>(box->layout());
        return qobject_cast<QLabel*>(form->labelForField(field));
    };
    pictures_->setTitle(tr("Pictures"));
    if (QLabel* label = labelFor(pictures_, format_))
        label->setText(tr("Format"));
    if (QLabel* label = labelFor(pictures_, size_))
        label->setText(tr("Size"));
    qualityLabel_->setText(tr("Quality"));
    keepMetadata_->setText(tr("Keep camera, location and other details"));
    for (int i = 0; i < format_->count(); ++i)
        if (const auto format = fromString<ImageFormat>(format_->itemData(i).toString().toStdString()))
            format_->setItemText(i, formatLabel(*format));
    for (int i = 0; i < size_->count(); ++i)
        size_->setItemText(i, sizeLabel(size_->itemData(i).toInt()));
    videos_->setTitle(tr("Videos"));
    if (QLabel* label = labelFor(videos_, preset_))
        label->setText(tr("Convert to"));
    for (int i = 0; i < preset_->count(); ++i)
        if (const auto preset = fromString<VideoPreset>(preset_->itemData(i).toString().toStdString()))
            preset_->setItemText(i, presetLabel(*preset));
    // Found by the object name set in the constructor, as no member points to the note; the two
    // names must stay equal.
    if (auto* note = findChild<QLabel*>(QStringLiteral("quickConvertNote")))
        note->setText(tr("Each new file is saved next to its original; nothing is replaced."));
    reveal_->setText(tr("Show in File Manager"));
    stop_->setText(tr("Stop"));
    done_->setText(tr("Done"));
    cancel_->setText(tr("Cancel"));
    convert_->setText(tr("Convert"));
    // The status notes are made with tr() as well, so the rows have to be described again in the
    // new language.
    refreshRows();
}

// Describes the whole list on every call, in the controller's order; showRows answers what kind of
// change that was, and the itemsChanged handler depends on it.
JobQueueModel::Change QuickConvertView::refreshRows() {
    std::vector<JobRow> rows;
    for (const QuickConvertController::Item& item : controller_.items())
        rows.push_back(row(item));
    return showRows(std::move(rows));
}

// Works out one state from five facts of the controller and applies all of it, so no earlier state
// has to be undone. `buttons` has a single value, so Stop, Done and the pair Cancel and Convert
// exclude one another.
void QuickConvertView::refreshState() {
    const ConvertWindowState state =
        ConvertWindowState::of(controller_.isRunning(), controller_.isFinished(), controller_.hasImages(),
                               controller_.hasVideos(), !controller_.outputs().empty());
    form_->setVisible(state.showsForm);
    formDivider_->setVisible(state.showsForm);
    pictures_->setVisible(state.showsPictures);
    videos_->setVisible(state.showsVideos);
    reveal_->setVisible(state.showsReveal);
    stop_->setVisible(state.buttons == ConvertWindowState::Buttons::stop);
    done_->setVisible(state.buttons == ConvertWindowState::Buttons::done);
    cancel_->setVisible(state.buttons == ConvertWindowState::Buttons::cancelAndConvert);
    convert_->setVisible(state.buttons == ConvertWindowState::Buttons::cancelAndConvert);
    convert_->setEnabled(state.convertEnabled);
    done_->setDefault(state.buttons == ConvertWindowState::Buttons::done);
    convert_->setDefault(state.buttons == ConvertWindowState::Buttons::cancelAndConvert);
    // Hidden parts take no room, so the window is fitted after the visibility is set; earlier, it
    // would be measured with the old content.
    if (window())
        window()->adjustSize();
}

// Carries the settings into the widgets. Their setters emit the same signals as a user's action,
// and without `syncing_` the handlers would write back while only some of the widgets are up to
// date.
void QuickConvertView::refreshChoices() {
    const AppSettings& settings = settings_.settings();
    syncing_ = true;
    format_->setCurrentIndex(format_->findData(QString::fromLatin1(toString(settings.convertImageFormat))));
    const int size = size_->findData(static_cast<int>(settings.convertMaxDimension));
    // findData gives -1 for a size that is not on offer, and the first entry is shown then.
    // Because of `syncing_`, the stored size stays as it was until the user picks another.
    size_->setCurrentIndex(size >= 0 ? size : 0);
    quality_->setValue(static_cast<int>(settings.convertQuality));
    qualityValue_->setText(QString::number(settings.convertQuality));
    const bool showsQuality = usesQuality(settings.convertImageFormat);
    qualityLabel_->setVisible(showsQuality);
    qualityRow_->setVisible(showsQuality);
    keepMetadata_->setChecked(settings.convertKeepMetadata);
    preset_->setCurrentIndex(preset_->findData(QString::fromLatin1(toString(settings.convertVideoPreset))));
    // Cleared only after the last setter: the signals run their handlers directly, so none is left
    // to arrive later.
    syncing_ = false;
}

} // namespace corvella
