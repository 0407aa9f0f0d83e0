/*
 * Builds a settings group that shows whether the program opens archive files, offers a button to
 * make it so, and holds a checkbox for trashing extracted archives. Facts about the system come in
 * through the Defaults callbacks and are cached by readState, while the checkbox mirrors the
 * settings source. Refreshing has two depths: render updates the status line, button and checkbox
 * from cached values, and retranslate sets every text and ends in render. The cached values must
 * be read before either runs.
 */
#include "CorvellaApp/Extract/ExtractSection.h"

#include "CorvellaApp/Extract/ArchiveDefaults.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/PaddedButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

// Each callback captures the bundle by value. It holds only references, so the copies stay usable
// after the argument is gone, as long as the services themselves live.
ExtractSection::Defaults ExtractSection::systemDefaults(const ExtractServices& system) {
    return {
        .areCorvella = [system] { return ArchiveDefaults::areCorvella(system); },
        .makeCorvella =
            [system](const host::Lifetime& owner, std::function<void()> done) {
                ArchiveDefaults::makeCorvellaInBackground(system, owner, std::move(done));
            },
        .rarReader = [system] { return RarSupport::reader(system); },
    };
}

ExtractSection::ExtractSection(SettingsSource& viewModel, Defaults defaults, QWidget* parent)
    : QGroupBox(parent), viewModel_(viewModel), defaults_(std::move(defaults)) {
    setObjectName(QStringLiteral("toolsExtractSection"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("extractDefaultRow"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(row);
    status_->setObjectName(QStringLiteral("extractDefaultStatus"));
    status_->setWordWrap(true);
    // Its caption keeps clear of the frame, enabled or not.
    makeDefault_ = new PaddedButton(row);
    makeDefault_->setObjectName(QStringLiteral("extractMakeDefault"));
    rowLayout->addWidget(status_, 1);
    rowLayout->addWidget(makeDefault_);
    layout->addWidget(row);

    trashArchives_ = new QCheckBox(this);
    trashArchives_->setObjectName(QStringLiteral("extractTrashArchives"));
    layout->addWidget(trashArchives_);

    note_ = makeCaptionLabel(QString(), this);
    note_->setObjectName(QStringLiteral("extractNote"));
    layout->addWidget(note_);

    // The callback given to makeCorvella captures this section, so lifetime_ goes along as its
    // owner: once the section has ended, the callback is not run.
    connect(makeDefault_, &QPushButton::clicked, this,
            [this] { defaults_.makeCorvella(lifetime_, [this] { reread(); }); });
    // Fires for the user's clicks only, because render blocks the checkbox's signals when it sets
    // the state itself.
    connect(trashArchives_, &QCheckBox::toggled, this, [this](bool on) {
        viewModel_.update([on](AppSettings& settings) { settings.extractTrashArchives = on; });
    });
    connect(&viewModel_, &SettingsSource::settingsChanged, this, &ExtractSection::render);

    // The order matters: retranslate picks the note by rarReader_ and ends in render, which reads
    // isDefault_. Both also use the widgets, so all of them must exist by now.
    readState();
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
}

// An unset rarReader is allowed and counts as 7-Zip, but areCorvella is called unchecked and must
// be set.
void ExtractSection::readState() {
    isDefault_ = defaults_.areCorvella();
    rarReader_ = defaults_.rarReader ? defaults_.rarReader() : RarSupport::Reader::sevenZip;
}

// The note's text depends on the RAR reader, so a changed reader needs retranslate. If bsdtar was
// installed meanwhile, the reader goes from none to bsdtar and the note is rebuilt; if only the
// default opener changed, render is enough.
void ExtractSection::reread() {
    const RarSupport::Reader before = rarReader_;
    readState();
    if (rarReader_ != before)
        retranslate();
    else
        render();
}

void ExtractSection::render() {
    if (rarReader_ != RarSupport::Reader::none)
        status_->setText(isDefault_ ? tr("Corvella opens RAR, 7z and other archives.")
                                    : tr("Another app opens RAR or 7z files now."));
    else
        status_->setText(isDefault_ ? tr("Corvella opens 7z and other archives.")
                                    : tr("Another app opens 7z files now."));
    makeDefault_->setEnabled(!isDefault_);
    const bool trash = viewModel_.settings().extractTrashArchives;
    if (trashArchives_->isChecked() != trash) {
        // Without the blocker, setChecked would emit toggled and write the value just read from
        // the settings back into them.
        const QSignalBlocker blocker(trashArchives_);
        trashArchives_->setChecked(trash);
    }
}

void ExtractSection::retranslate() {
    setTitle(tr("Extract"));
    makeDefault_->setText(tr("Open Them with Corvella"));
    trashArchives_->setText(tr("Move an archive to the Trash after extracting it"));
    const QString how =
        tr("Double-click an archive, or right-click it in the file manager and choose Open With › "
           "Corvella, or right-click it on the Drop Zone. Its contents go next to it, in a folder "
           "named after it when there is more than one item, and nothing is replaced. A password "
           "is asked for when one is needed and is never kept.");
    QString which;
    switch (rarReader_) {
    case RarSupport::Reader::sevenZip:
        which = tr("RAR, 7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are "
                   "unpacked by 7-Zip in a sandbox that can only read the archive and write next to it.");
        break;
    case RarSupport::Reader::bsdtar:
        which = tr("7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are "
                   "unpacked by 7-Zip, and RAR by bsdtar, in a sandbox that can only read the archive and "
                   "write next to it. Encrypted RAR archives can't be opened.");
        break;
    case RarSupport::Reader::none:
        which = tr("7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are "
                   "unpacked by 7-Zip in a sandbox that can only read the archive and write next to it. "
                   "RAR archives need bsdtar (the libarchive-tools package).");
        break;
    }
    // The two halves are translated separately and joined here, so neither translation needs a
    // space at its edge.
    note_->setText(how + QLatin1Char(' ') + which);
    // The status line is translated too, but its wording depends on the cached state, so render
    // sets it.
    render();
}

// Another program may have changed the default opener while the section was hidden, so the cached
// state is read again on each show.
void ExtractSection::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    reread();
}

} // namespace corvella
