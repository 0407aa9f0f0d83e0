#include "CorvellaApp/Extract/ExtractView.h"

#include "CorvellaApp/Extract/PasswordField.h"
#include "CorvellaApp/Widgets/FileTypeIconProvider.h"
#include "CorvellaApp/Widgets/PluralCount.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

namespace {

using Kind = ExtractController::State::Kind;

constexpr int padding = 16;
constexpr int iconSize = 24;
constexpr int nameWidth = ExtractView::contentWidth - 2 * padding - iconSize - 10;

QLabel* elidedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, nameWidth));
    label->setToolTip(text);
    return label;
}

QString fileName(const std::filesystem::path& path) {
    return QString::fromStdString(path.filename().string());
}

} // namespace

ExtractView::ExtractView(ExtractController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setAcceptDrops(true);
    setFixedWidth(contentWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("extractList");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll_);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(padding, padding, padding, padding);
    rows_->setSpacing(10);
    rows_->addStretch(1);
    scroll_->setWidget(list_);
    layout->addWidget(scroll_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(padding, padding, padding, padding);
    reveal_ = new QPushButton(tr("Show in File Manager"), this);
    reveal_->setObjectName("extractReveal");
    buttons->addWidget(reveal_);
    buttons->addStretch(1);
    stop_ = new QPushButton(tr("Stop"), this);
    stop_->setObjectName("extractStop");
    buttons->addWidget(stop_);
    done_ = new QPushButton(tr("Done"), this);
    done_->setObjectName("extractDone");
    done_->setDefault(true);
    buttons->addWidget(done_);
    layout->addLayout(buttons);

    connect(reveal_, &QPushButton::clicked, this, [this] { controller_.revealResults(); });
    connect(stop_, &QPushButton::clicked, this, [this] { controller_.stop(); });
    connect(done_, &QPushButton::clicked, this, [this] {
        if (window() != this)
            window()->close();
        else
            controller_.windowWillClose();
    });
    connect(&controller_, &ExtractController::itemsChanged, this, &ExtractView::refresh);
    connect(&controller_, &ExtractController::workerRunningChanged, this, &ExtractView::refresh);
    refresh();
}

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
    return tr("%n link(s) left out: they point outside the archive's folder.", nullptr,
              pluralCount(state.linksLeftOut));
}

QWidget* ExtractView::makeStatus(const ExtractController::State& state, QWidget* parent) {
    auto* status = new QWidget(parent);
    status->setObjectName("extractStatus");
    auto* layout = new QVBoxLayout(status);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto iconLine = [&](const QString& symbol, const QString& text, const QString& color) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        auto* icon = new QLabel(status);
        showSymbol(icon, symbol.toStdString(), 12, QColor(color));
        line->addWidget(icon);
        auto* label = new QLabel(text, status);
        label->setObjectName("extractStatusText");
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
        line->addWidget(label, 1);
        layout->addLayout(line);
    };
    switch (state.kind) {
    case Kind::working: {
        auto* bar = new QProgressBar(status);
        bar->setObjectName("extractProgress");
        bar->setRange(0, 100);
        bar->setValue(state.percent);
        bar->setTextVisible(false);
        bar->setMaximumWidth(progressWidth);
        layout->addWidget(bar);
        if (state.entry) {
            QLabel* entry = elidedLabel(statusText(state), status);
            entry->setObjectName("extractStatusText");
            entry->setStyleSheet(QStringLiteral("color: palette(mid);"));
            layout->addWidget(entry);
        }
        break;
    }
    case Kind::needsPassword: {
        auto* field = new PasswordField(state.wrong, status);
        layout->addWidget(field);
        connect(field, &PasswordField::answered, this, [this](std::optional<std::string> password) {
            controller_.answerPassword(std::move(password));
        });
        break;
    }
    case Kind::done:
        iconLine(QStringLiteral("checkmark.circle.fill"), statusText(state), QStringLiteral("green"));
        if (state.damaged)
            iconLine(QStringLiteral("exclamationmark.triangle.fill"),
                     tr("Some files are damaged and may not open."), QStringLiteral("orange"));
        if (state.linksLeftOut > 0)
            iconLine(QStringLiteral("exclamationmark.triangle.fill"), leftOutText(state), QStringLiteral("orange"));
        break;
    case Kind::failed:
        iconLine(QStringLiteral("xmark.circle.fill"), statusText(state), QStringLiteral("red"));
        break;
    case Kind::waiting:
    case Kind::stopped: {
        auto* label = new QLabel(statusText(state), status);
        label->setObjectName("extractStatusText");
        label->setStyleSheet(QStringLiteral("color: palette(mid);"));
        layout->addWidget(label);
        break;
    }
    }
    return status;
}

void ExtractView::replaceStatus(Row& row, const ExtractController::State& state) {
    QWidget* fresh = makeStatus(state, row.widget);
    auto* column = static_cast<QVBoxLayout*>(row.status->parentWidget()->layout()->itemAt(1)->layout());
    delete column->replaceWidget(row.status, fresh);
    fresh->show();
    delete row.status;
    row.status = fresh;
}

void ExtractView::refresh() {
    const auto& items = controller_.items();
    // Rows that left the queue go; rows that stay keep their widgets, so a prompt keeps its text.
    for (auto it = shown_.begin(); it != shown_.end();) {
        const bool kept = std::any_of(items.begin(), items.end(), [&](const ExtractController::Item& item) {
            return item.id == it->first;
        });
        if (kept) {
            ++it;
            continue;
        }
        delete it->second.widget;
        it = shown_.erase(it);
    }
    int index = 0;
    for (const ExtractController::Item& item : items) {
        auto found = shown_.find(item.id);
        if (found == shown_.end()) {
            auto* widget = new QWidget(list_);
            widget->setObjectName("extractRow");
            auto* line = new QHBoxLayout(widget);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            line->setAlignment(Qt::AlignTop);
            auto* icon = new QLabel(widget);
            const QFileInfo info(QString::fromStdString(item.url.string()));
            icon->setPixmap(FileTypeIconProvider().icon(info).pixmap(iconSize, iconSize));
            icon->setAlignment(Qt::AlignTop);
            line->addWidget(icon, 0, Qt::AlignTop);
            auto* column = new QVBoxLayout;
            column->setSpacing(4);
            QLabel* name = elidedLabel(fileName(item.url), widget);
            name->setObjectName("extractName");
            column->addWidget(name);
            line->addLayout(column, 1);
            found = shown_.emplace(item.id, Row{.widget = widget, .state = item.state}).first;
            found->second.status = makeStatus(item.state, widget);
            column->addWidget(found->second.status);
        } else if (found->second.state != item.state) {
            Row& row = found->second;
            const bool progressOnly = row.state.kind == Kind::working && item.state.kind == Kind::working &&
                                      row.state.entry.has_value() == item.state.entry.has_value();
            if (progressOnly) {
                if (auto* bar = row.status->findChild<QProgressBar*>())
                    bar->setValue(item.state.percent);
                if (auto* entry = row.status->findChild<QLabel*>("extractStatusText"))
                    entry->setText(
                        entry->fontMetrics().elidedText(statusText(item.state), Qt::ElideMiddle, nameWidth));
            } else {
                replaceStatus(row, item.state);
            }
            row.state = item.state;
        }
        rows_->removeWidget(found->second.widget);
        rows_->insertWidget(index++, found->second.widget);
        // Shown now, not on a later turn, so the list's height counts the row at once.
        found->second.widget->show();
    }
    reveal_->setVisible(!controller_.results().empty());
    stop_->setVisible(controller_.workerRunning());
    done_->setVisible(!controller_.workerRunning());
    fitList();
}

void ExtractView::fitList() {
    list_->adjustSize();
    const int wanted = list_->sizeHint().height();
    scroll_->setFixedHeight(std::clamp(wanted, minimumListHeight, maximumListHeight));
    scroll_->setVerticalScrollBarPolicy(wanted > maximumListHeight ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAsNeeded);
    adjustSize();
    if (window() != this)
        window()->adjustSize();
}

void ExtractView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        reveal_->setText(tr("Show in File Manager"));
        stop_->setText(tr("Stop"));
        done_->setText(tr("Done"));
        // The rows' lines are made again in the new language; a password prompt keeps what was
        // typed and follows the language itself, and progress shows no words of ours.
        for (auto& [id, row] : shown_) {
            if (row.state.kind != Kind::working && row.state.kind != Kind::needsPassword)
                replaceStatus(row, row.state);
        }
        fitList();
    }
    QWidget::changeEvent(event);
}

void ExtractView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ExtractView::dropEvent(QDropEvent* event) {
    openDropped(event->mimeData()->urls());
    event->acceptProposedAction();
}

void ExtractView::openDropped(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            controller_.open({std::filesystem::path(url.toLocalFile().toStdString())}, false);
}

} // namespace corvella
