/*
 * Shows the junk locations with their sizes and cleans the ticked ones after an inline
 * confirmation. The locations, sizes and selection live in the junk model; the tab itself keeps
 * only whether it is confirming. Ticking a box sends a new selection to the model, and the model's
 * signals bring the change back through rebuildRows for the list and refresh for the total, the
 * buttons and the warning. Cleaning goes from "Move to Trash…" to the confirmation and from there
 * to the model, and its outcome returns as the report's status message. Showing the tab starts the
 * loading and, if needed, the measuring.
 */
#include "CorvellaApp/MenuBar/CleanupTab.h"

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesModel.h"
#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/PaddedButton.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/Domain/ByteCountText.h"
#include "CorvellaCore/MenuBar/PanelCleanupFigures.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int padding = 14;

QString bytesText(std::int64_t bytes) {
    return QString::fromStdString(ByteCountText::format(bytes));
}

} // namespace

// The model and the report are held by reference and must outlive the tab.
CleanupTab::CleanupTab(JunkFilesModel& model, CleanupReport& report, std::function<void()> openCleanupPage,
                       QWidget* parent)
    : QWidget(parent), model_(model), report_(report) {
    setObjectName(QStringLiteral("cleanupTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(10);

    // Header: "Junk found", then the total or a spinner while measuring.
    auto* header = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("cleanupTabHeading"));
    heading_->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(heading_);
    header->addStretch(1);
    total_ = new QStackedWidget(this);
    total_->setObjectName(QStringLiteral("cleanupTabTotal"));
    totalText_ = new QLabel(total_);
    totalText_->setObjectName(QStringLiteral("cleanupTabTotalText"));
    QFont headline = totalText_->font();
    headline.setWeight(QFont::DemiBold);
    totalText_->setFont(headline);
    totalText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The order of adding fixes the page numbers that refresh uses: 0 is the text, 1 the spinner.
    total_->addWidget(totalText_);
    QWidget* spinner = CleanupWidgets::makeSpinner(total_);
    spinner->setObjectName(QStringLiteral("cleanupTabSpinner"));
    total_->addWidget(spinner);
    // The stack is no wider than its size hint, which covers both pages, so the header does not
    // shift when they change places.
    total_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    header->addWidget(total_);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cleanupTabScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder follow the width of the viewport, so the sizes line up at the right edge;
    // otherwise it would stay at its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the row width the same whether the list is short or long.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    rows_ = new QWidget(holder);
    rows_->setObjectName(QStringLiteral("cleanupTabRows"));
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    holderColumn->addWidget(rows_);
    // The stretch takes the spare height, so a few rows stay together at the top.
    holderColumn->addStretch(1);
    // The scroll area takes ownership of the holder, which was made without a parent.
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    // The last report, with a check mark.
    status_ = new QWidget(this);
    status_->setObjectName(QStringLiteral("cleanupTabStatus"));
    auto* statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    auto* check = new QLabel(status_);
    showSymbol(check, "checkmark.circle", 12);
    statusRow->addWidget(check, 0, Qt::AlignTop);
    statusText_ = new QLabel(status_);
    statusText_->setObjectName(QStringLiteral("cleanupTabStatusText"));
    // Keeps characters such as "<" in a report from being read as markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setWordWrap(true);
    statusText_->setFont(captionFont(font()));
    statusText_->setForegroundRole(QPalette::PlaceholderText);
    statusRow->addWidget(statusText_, 1);
    column->addWidget(status_);

    bottom_ = new QStackedWidget(this);
    bottom_->setObjectName(QStringLiteral("cleanupTabBottom"));
    auto* buttons = new QWidget(bottom_);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    findLarge_ = new PaddedButton(buttons);
    findLarge_->setObjectName(QStringLiteral("cleanupTabFindLargeFiles"));
    // The callback is moved into the connection, so the parameter must not be used after this. It
    // may be empty, in which case a click does nothing.
    connect(findLarge_, &QPushButton::clicked, this, [open = std::move(openCleanupPage)] {
        if (open)
            open();
    });
    buttonRow->addWidget(findLarge_);
    buttonRow->addStretch(1);
    moveToTrash_ = new PaddedButton(buttons);
    moveToTrash_->setObjectName(QStringLiteral("cleanupTabMoveToTrash"));
    moveToTrash_->setDefault(true);
    connect(moveToTrash_, &QPushButton::clicked, this, [this] {
        // The rule is asked again at the click, since the button's enabled state is only as recent
        // as the last refresh.
        if (CleanupViewRules::junkCleanEnabled(model_))
            setConfirming(true);
    });
    buttonRow->addWidget(moveToTrash_);
    // Page 0 of the bottom stack; the confirmation added below becomes page 1. refresh picks
    // between them by number, so the order matters.
    bottom_->addWidget(buttons);

    auto* confirmation = new QWidget(bottom_);
    confirmation->setObjectName(QStringLiteral("cleanupTabConfirmation"));
    auto* confirmColumn = new QVBoxLayout(confirmation);
    confirmColumn->setContentsMargins(0, 0, 0, 0);
    confirmColumn->setSpacing(8);
    warning_ = new QLabel(confirmation);
    warning_->setObjectName(QStringLiteral("cleanupTabWarning"));
    warning_->setWordWrap(true);
    warning_->setFont(captionFont(font()));
    confirmColumn->addWidget(warning_);
    auto* confirmRow = new QHBoxLayout;
    confirmRow->addStretch(1);
    cancel_ = new PaddedButton(confirmation);
    cancel_->setObjectName(QStringLiteral("cleanupTabCancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] { setConfirming(false); });
    confirmRow->addWidget(cancel_);
    clean_ = new PaddedButton(confirmation);
    clean_->setObjectName(QStringLiteral("cleanupTabClean"));
    clean_->setDefault(true);
    connect(clean_, &QPushButton::clicked, this, [this] {
        // The confirmation closes first, so the usual buttons are back before the model starts to
        // report changes.
        setConfirming(false);
        // An emptied selection (a clean finished elsewhere meanwhile) makes this do nothing.
        model_.cleanSelected();
    });
    confirmRow->addWidget(clean_);
    confirmColumn->addLayout(confirmRow);
    bottom_->addWidget(confirmation);
    column->addWidget(bottom_);

    // These three signals can change which rows there are or what they show. For them refresh runs
    // as well, after rebuildRows, because Qt calls slots in the order they were connected.
    connect(&model_, &JunkFilesModel::junkTargetsChanged, this, &CleanupTab::rebuildRows);
    connect(&model_, &JunkFilesModel::junkSizesChanged, this, &CleanupTab::rebuildRows);
    connect(&model_, &JunkFilesModel::junkSelectionChanged, this, &CleanupTab::rebuildRows);
    // The measuring and cleaning states only affect the header and the buttons, so they lead to
    // refresh without a new list. The signals fit in one loop because they share one type.
    for (auto signal : {&JunkFilesModel::isMeasuringChanged, &JunkFilesModel::isCleaningChanged,
                        &JunkFilesModel::junkSelectionChanged, &JunkFilesModel::junkSizesChanged,
                        &JunkFilesModel::junkTargetsChanged})
        connect(&model_, signal, this, &CleanupTab::refresh);
    connect(&report_, &CleanupReport::statusMessageChanged, this, &CleanupTab::refresh);
    // This also runs refresh, which touches widgets from the header down to the confirmation, so
    // it must come after they have been created.
    retranslate();
    rebuildRows();
    followLanguage(*this, [this] {
        retranslate();
        rebuildRows();
    });
}

void CleanupTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Measuring waits for the callback because it needs the loaded locations. Sizes already in the
    // model are kept, so opening the tab again does not measure again. The callback uses this tab
    // and may run later, which is why it is passed through lifetime_.
    model_.loadJunkTargetsIfNeeded(lifetime_.guard([this] {
        if (model_.junkSizes().empty())
            model_.measureJunk();
    }));
}

// The only place that changes the flag after construction, so the shown page always follows it.
void CleanupTab::setConfirming(bool confirming) {
    isConfirming_ = confirming;
    refresh();
}

void CleanupTab::rebuildRows() {
    // A tick in a row changes the selection, and the model's signal can lead here while that check
    // box is still sending its own. The old rows are therefore hidden and detached now but deleted
    // from the event loop.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const auto& sizes = model_.junkSizes();
    for (const JunkTarget& target : PanelCleanupFigures::listedTargets(model_.junkTargets(), sizes)) {
        auto* row = new QWidget(rows_);
        row->setObjectName(QStringLiteral("cleanupTabRow"));
        row->setProperty("path", QString::fromStdString(target.path));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(JunkTargetText::name(target), row);
        box->setObjectName(QStringLiteral("cleanupTabRowCheck"));
        // Set before the connection below, so restoring a tick is not taken for one by the user.
        // The other way round it would write to the model and could start another rebuild inside
        // this one.
        box->setChecked(model_.junkSelection().contains(target.path));
        // Copied because target belongs to a list that is gone once the loop ends.
        const std::string path = target.path;
        connect(box, &QCheckBox::toggled, this, [this, path](bool on) {
            // The whole new selection goes to the model and nothing is stored here, so other views
            // of the same model stay in step.
            model_.setJunkSelection(CleanupViewRules::ticked(model_.junkSelection(), path, on));
        });
        line->addWidget(box, 1);
        // A location without a measured size shows as zero bytes.
        const auto size = sizes.find(target.path);
        auto* sizeLabel = new QLabel(bytesText(size == sizes.end() ? 0 : size->second), row);
        sizeLabel->setObjectName(QStringLiteral("cleanupTabRowSize"));
        sizeLabel->setFont(captionFont(font()));
        sizeLabel->setForegroundRole(QPalette::PlaceholderText);
        line->addWidget(sizeLabel);
        rowsLayout_->addWidget(row);
    }
}

// Sets the view from the current state without relying on what changed, so it may run at any time,
// in any order of signals and more than once for one change.
void CleanupTab::refresh() {
    // The total is still updated behind the spinner, so it is right as soon as the pages change.
    total_->setCurrentIndex(model_.isMeasuring() ? 1 : 0);
    totalText_->setText(bytesText(CleanupViewRules::junkTotal(model_.junkTargets(), model_.junkSizes())));

    // Without a report the whole line goes, check mark included.
    status_->setVisible(report_.statusMessage().has_value());
    statusText_->setText(QString::fromStdString(report_.statusMessage().value_or(std::string())));

    bottom_->setCurrentIndex(isConfirming_ ? 1 : 0);
    moveToTrash_->setEnabled(CleanupViewRules::junkCleanEnabled(model_));
    const bool emptiesTrash = PanelCleanupFigures::emptiesTheTrash(model_.junkTargets(), model_.junkSelection());
    warning_->setText(emptiesTrash ? tr("The Trash is emptied for good; everything else goes to the Trash.")
                                   : tr("Everything selected goes to the Trash."));
    // Starts from the tab's own palette each time, so the orange of an earlier selection does not
    // linger once the Trash is no longer ticked.
    QPalette warningPalette = palette();
    if (emptiesTrash)
        warningPalette.setColor(QPalette::WindowText, QColor(0xff, 0x95, 0x00));
    warning_->setPalette(warningPalette);
    // The color set above only shows through the WindowText role; the ordinary text uses the muted
    // role instead.
    warning_->setForegroundRole(emptiesTrash ? QPalette::WindowText : QPalette::PlaceholderText);
    // Makes the state readable from the widget without comparing translated texts.
    warning_->setProperty("emptiesTheTrash", emptiesTrash);
    clean_->setText(tr("Clean %1").arg(bytesText(model_.selectedJunkBytes())));
}

// Sets the fixed texts only. The warning and the "Clean" button depend on the state and get their
// texts in refresh, so it has to run here too. The row names come from rebuildRows, which the
// language callback calls next.
void CleanupTab::retranslate() {
    heading_->setText(tr("Junk found"));
    findLarge_->setText(tr("Find Large Files…"));
    moveToTrash_->setText(tr("Move to Trash…"));
    cancel_->setText(tr("Cancel"));
    refresh();
}

} // namespace corvella
