/*
 * Shows the extraction queue as a list of rows and turns button clicks, password answers and
 * dropped files into calls on the controller. The view keeps no copy of the queue: either
 * controller signal leads to refresh, which rebuilds the rows from the controller's items and sets
 * which buttons show. User actions go the other way, straight to the controller, and their effect
 * comes back through those signals. The static functions that turn a state into text or a row need
 * no view.
 */
#include "CorvellaApp/Extract/ExtractView.h"

#include "CorvellaApp/Extract/PasswordField.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/PluralCount.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace corvella {

namespace {

using Kind = ExtractController::State::Kind;

// The widgets a row asking for a password holds: the first prompt, and the one after a wrong
// password, which says so.
const QString passwordPrompt = QStringLiteral("password");
const QString wrongPasswordPrompt = QStringLiteral("wrongPassword");

QString fileName(const std::filesystem::path& path) {
    return QString::fromStdString(path.filename().string());
}

} // namespace

// The rows as roomy as the look's defaults.
const JobQueueView::Measures ExtractView::measures = {
    .contentWidth = 460, .minimumListHeight = 60, .maximumListHeight = 320, .look = JobRowDelegate::Look{}};

ExtractView::ExtractView(ExtractController& controller, QWidget* parent)
    : JobQueueView(measures, QStringLiteral("extractList"), parent), controller_(controller) {
    setAcceptDrops(true);
    reveal_ = addButton(QStringLiteral("extractReveal"), Side::leading);
    stop_ = addButton(QStringLiteral("extractStop"), Side::trailing);
    done_ = addButton(QStringLiteral("extractDone"), Side::trailing);
    done_->setDefault(true);
    // The row's editor name selects the prompt: only wrongPasswordPrompt makes the field say that
    // the last password was refused. The answer goes to the controller without a row id, since it
    // is meant for the one request that is waiting. An empty optional skips the archive.
    setEditorMaker([this](const JobRow& row, QWidget* parent) {
        auto* field = new PasswordField(row.editor == wrongPasswordPrompt, parent);
        connect(field, &PasswordField::answered, this, [this](std::optional<std::string> password) {
            controller_.answerPassword(std::move(password));
        });
        return field;
    });

    connect(reveal_, &QPushButton::clicked, this, [this] { controller_.revealResults(); });
    connect(stop_, &QPushButton::clicked, this, [this] { controller_.stop(); });
    connect(done_, &QPushButton::clicked, this, [this] {
        // Inside another window, closing that window is enough, as its closing is what leads to
        // windowWillClose. When the view is itself the top-level widget, window() returns the
        // view, so the controller is told directly.
        if (window() != this)
            window()->close();
        else
            controller_.windowWillClose();
    });
    // Both signals are needed: the rows follow the items, while the Stop and Done buttons follow
    // the worker, which can start or end separately from a change to a row.
    connect(&controller_, &ExtractController::itemsChanged, this, &ExtractView::refresh);
    connect(&controller_, &ExtractController::workerRunningChanged, this, &ExtractView::refresh);
    retranslate();
    // The rows' lines follow in the new language; a password prompt keeps what was typed and
    // follows the language itself.
    followLanguage(*this, [this] { retranslate(); });
}

void ExtractView::retranslate() {
    reveal_->setText(tr("Show in File Manager"));
    stop_->setText(tr("Stop"));
    done_->setText(tr("Done"));
    refresh();
}

// A working state without a known entry gives an empty string. A done state without a result means
// the archive held nothing, so it gets a sentence in place of a file name.
QString ExtractView::statusText(const ExtractController::State& state) {
    switch (state.kind) {
    case Kind::working:
        return state.entry ? QString::fromStdString(*state.entry) : QString();
    case Kind::needsPassword:
        return PasswordField::prompt(state.wrong);
    case Kind::done:
        return state.result ? fileName(*state.result) : tr("The archive is empty.");
    case Kind::failed:
        return state.message;
    case Kind::waiting:
        return tr("Waiting");
    case Kind::stopped:
        return tr("Stopped");
    }
    return {};
}

QString ExtractView::leftOutText(const ExtractController::State& state) {
    if (state.kind != Kind::done || state.linksLeftOut == 0)
        return {};
    // The count is a std::size_t while tr takes an int, so it passes through pluralCount. The
    // number selects the plural form and replaces %n.
    return tr("%n link(s) left out: they point outside the archive's folder.", nullptr,
              pluralCount(state.linksLeftOut));
}

// Maps one state to what its row shows: a progress value, a prompt, or notes. A finished archive
// can carry three notes: with damaged set and linksLeftOut at 2, the result's name comes first,
// then the damage warning, then the links warning.
JobRow ExtractView::row(const ExtractController::Item& item) {
    JobRow row;
    row.id = item.id;
    row.title = fileName(item.url);
    row.file = QString::fromStdString(item.url.string());
    const ExtractController::State& state = item.state;
    // Only notes with a symbol wrap; the quiet ones, such as the entry being written, do not.
    const auto note = [&row](const QString& text, JobRow::Tone tone, const QString& symbol = {}) {
        row.notes.push_back(JobRow::Note{.text = text, .tone = tone, .symbol = symbol, .wraps = !symbol.isEmpty()});
    };
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    switch (state.kind) {
    case Kind::working:
        // Scales 0 to 100 down to 0 to 1, so 45 becomes 0.45. The divisor must be a floating-point
        // number, because integer division would give 0 for everything below 100.
        row.progress = state.percent / 100.0;
        if (state.entry)
            note(statusText(state), JobRow::Tone::quiet);
        break;
    case Kind::needsPassword:
        row.editor = state.wrong ? wrongPasswordPrompt : passwordPrompt;
        break;
    case Kind::done:
        note(statusText(state), JobRow::Tone::good, QStringLiteral("checkmark.circle.fill"));
        if (state.damaged)
            note(tr("Some files are damaged and may not open."), JobRow::Tone::warning, warning);
        if (state.linksLeftOut > 0)
            note(leftOutText(state), JobRow::Tone::warning, warning);
        break;
    case Kind::failed:
        note(statusText(state), JobRow::Tone::bad, QStringLiteral("xmark.circle.fill"));
        break;
    case Kind::waiting:
    case Kind::stopped:
        note(statusText(state), JobRow::Tone::quiet);
        break;
    }
    return row;
}

// Results can be revealed while later archives are still running, so that button depends on the
// results alone. Stop and Done are opposites, and exactly one of them is set visible at a time.
void ExtractView::refresh() {
    std::vector<JobRow> rows;
    for (const ExtractController::Item& item : controller_.items())
        rows.push_back(row(item));
    showRows(std::move(rows));
    reveal_->setVisible(!controller_.results().empty());
    stop_->setVisible(controller_.workerRunning());
    done_->setVisible(!controller_.workerRunning());
}

// A drag that is not accepted here never reaches dropEvent. Web links also count as URLs and pass
// this check; openDropped leaves them out.
void ExtractView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ExtractView::dropEvent(QDropEvent* event) {
    openDropped(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Dropping two local files and a web link makes two calls to open. The false marks the archives as
// not coming from the shelf.
void ExtractView::openDropped(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            controller_.open({std::filesystem::path(url.toLocalFile().toStdString())}, false);
}

} // namespace corvella
