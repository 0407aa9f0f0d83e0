#include "CorvellaApp/Clipboard/ClipboardStore.h"

#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "CorvellaCore/Clipboard/ClipboardRecording.h"
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Host.h"

#include <QUrl>

#include <exception>
#include <thread>
#include <utility>

namespace corvella {

namespace {

host::Log& log() {
    return host::current().log;
}

void logInfo(const std::string& message) {
    log().info(host::LogCategory::clipboard, message);
}
void logError(const std::string& message) {
    log().error(host::LogCategory::clipboard, message);
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void runOnNewThread(std::function<void()> work) {
    std::thread(std::move(work)).detach();
}

} // namespace

struct ClipboardStore::KeyResult {
    std::optional<ClipboardKeyStore::LoadedKey> key;
    std::string error;
};

ClipboardStore::ClipboardStore(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)),
      keychain_(dependencies_.keychain ? *dependencies_.keychain : host::current().keychain),
      pasteboard_(dependencies_.pasteboard ? *dependencies_.pasteboard : host::current().pasteboard),
      mainQueue_(dependencies_.mainQueue ? *dependencies_.mainQueue : host::current().mainQueue),
      clock_(dependencies_.clock ? *dependencies_.clock : host::current().clock),
      keyboardEvents_(dependencies_.keyboardEvents ? *dependencies_.keyboardEvents
                                                   : host::current().keyboardEvents),
      watcher_(&pasteboard_, dependencies_.workspace ? dependencies_.workspace : &host::current().workspace,
               &mainQueue_) {}

ClipboardStore::~ClipboardStore() {
    watcher_.stop();
}

ClipboardStore& ClipboardStore::shared() {
    static ClipboardStore* const instance = [] {
        const AppDatabase::Opened& opened = AppDatabase::opened();
        Dependencies dependencies;
        if (opened.ok())
            dependencies.dbQueue = opened.database->dbQueue();
        return new ClipboardStore(std::move(dependencies));
    }();
    return *instance;
}

void ClipboardStore::setSettingsSource(ClipboardSettingsSource settings) {
    dependencies_.settings = std::move(settings);
}

void ClipboardStore::setPasteAllowed(std::function<bool()> pasteAllowed) {
    dependencies_.pasteAllowed = std::move(pasteAllowed);
}

AppSettings ClipboardStore::settings() const {
    return dependencies_.settings.settings();
}

void ClipboardStore::setItems(std::vector<ClipboardItem> items) {
    if (items == items_)
        return;
    items_ = std::move(items);
    emit itemsChanged();
}

void ClipboardStore::setFailure(std::optional<std::string> failure) {
    if (failure == failure_)
        return;
    failure_ = std::move(failure);
    emit failureChanged();
}

void ClipboardStore::start() {
    if (repository_ || loading_ || !dependencies_.dbQueue)
        return;
    loading_ = true;
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<int> alive = lifetime_;
    mainQueue_.post([this, alive, generation] {
        if (alive.expired() || generation != generation_)
            return;
        auto run = dependencies_.runDetached ? dependencies_.runDetached : runOnNewThread;
        host::Keychain& keychain = keychain_;
        host::MainQueue& mainQueue = mainQueue_;
        run([this, alive, generation, &keychain, &mainQueue] {
            auto result = std::make_shared<KeyResult>();
            try {
                result->key = ClipboardKeyStore::loadOrCreate(keychain);
            } catch (...) {
                result->error = describe(std::current_exception());
            }
            mainQueue.post([this, alive, generation, result] {
                if (!alive.expired())
                    finishStart(generation, result);
            });
        });
    });
}

void ClipboardStore::finishStart(std::uint64_t generation, const std::shared_ptr<KeyResult>& result) {
    if (generation != generation_)
        return; // a clearing started a newer opening meanwhile
    loading_ = false;
    if (!result->key) {
        setFailure(result->error);
        logError("clipboard key unavailable: " + result->error);
        return;
    }
    try {
        ClipboardRepository repository{dependencies_.dbQueue, ClipboardCrypto(std::move(result->key->key))};
        if (result->key->isNew) {
            // Rows sealed under an earlier key can never be opened again.
            try {
                repository.deleteAll();
            } catch (const std::exception&) {
            }
        }
        repository_ = std::move(repository);
    } catch (const std::exception& e) {
        setFailure(std::string(e.what()));
        logError(std::string("clipboard key unavailable: ") + e.what());
        return;
    }
    setFailure(std::nullopt);
    refresh();
    watcher_.start([this](const std::set<std::string>& frontApps) { return shouldRead(frontApps); },
                   [this](const PasteboardWatcher::Copy& copy) { record(copy); });
    logInfo("clipboard history ready: " + std::to_string(items_.size()) + " items");
}

void ClipboardStore::prune() {
    if (!repository_)
        return;
    const AppSettings current = settings();
    try {
        repository_->prune(current.clipboardMaxItems, current.clipboardMaxDays, clock_.now());
    } catch (const std::exception&) {
    }
}

void ClipboardStore::reload() {
    if (!repository_) {
        setItems({});
        return;
    }
    try {
        setItems(repository_->items());
    } catch (const std::exception&) {
        setItems({});
    }
}

void ClipboardStore::refresh() {
    prune();
    reload();
}

bool ClipboardStore::shouldRead(const std::set<std::string>& frontApps) {
    const AppSettings current = settings();
    if (!current.clipboardEnabled) {
        logInfo("copy not recorded: recording is off");
        return false;
    }
    const auto excluded = ClipboardRecording::excludedInFront(frontApps, current.clipboardExcludedApps);
    if (excluded.empty())
        return true;
    logInfo("copy not recorded: " + ClipboardRecording::joined(excluded) + " was in front");
    return false;
}

void ClipboardStore::record(const PasteboardWatcher::Copy& copy) {
    if (!repository_)
        return;
    try {
        repository_->add(copy.content, copy.preview, copy.sourceApp, clock_.now());
    } catch (const std::exception& e) {
        logError(std::string("could not record a copy: ") + e.what());
        return;
    }
    refresh();
    logInfo("recorded " + std::string(toString(copy.content.kind())) + " from " +
            copy.sourceApp.value_or("?") + "; " + std::to_string(items_.size()) + " items");
}

std::vector<host::PasteboardData> ClipboardStore::pasteboardContents(const ClipboardContent& content,
                                                                     bool plainText) {
    std::vector<host::PasteboardData> contents;
    auto add = [&](std::string_view type, std::vector<std::uint8_t> bytes) {
        contents.push_back(host::PasteboardData{std::string(type), std::move(bytes)});
    };
    switch (content.kind()) {
    case ClipboardKind::text:
        if (content.text) {
            add(host::PasteboardType::string, {content.text->begin(), content.text->end()});
            if (!plainText) {
                if (content.rtf)
                    add(host::PasteboardType::rtf, *content.rtf);
                if (content.html)
                    add(host::PasteboardType::html, *content.html);
            }
        }
        break;
    case ClipboardKind::image:
        if (content.png)
            add(host::PasteboardType::png, *content.png);
        break;
    case ClipboardKind::files: {
        QByteArray list;
        for (const auto& path : *content.filePaths)
            list += QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded() + "\r\n";
        add(host::PasteboardType::uriList, {list.begin(), list.end()});
        break;
    }
    }
    add(PasteboardMarkers::fromHistory, {});
    return contents;
}

bool ClipboardStore::use(const ClipboardItem& item, bool plainText) {
    if (!repository_)
        return false;
    std::optional<ClipboardContent> content;
    try {
        content = repository_->content(item.id);
    } catch (const std::exception&) {
        return false;
    }
    if (!content)
        return false;
    pasteboard_.write(pasteboardContents(*content, plainText));
    try {
        repository_->markUsed(item.id, clock_.now());
    } catch (const std::exception&) {
    }
    reload();
    return true;
}

void ClipboardStore::choose(const ClipboardItem& item, bool plainText, const std::function<void()>& close) {
    if (!use(item, plainText))
        return;
    if (close)
        close();
    if (settings().clipboardPasteDirectly) {
        std::weak_ptr<int> alive = lifetime_;
        mainQueue_.postAfter(pasteDelay, [this, alive] {
            if (!alive.expired())
                pressPaste();
        });
    }
}

void ClipboardStore::pressPaste() {
    if (dependencies_.pasteAllowed && !dependencies_.pasteAllowed())
        return;
    keyboardEvents_.pressPaste();
}

void ClipboardStore::copy(const ClipboardItem& item) {
    use(item, false);
}

void ClipboardStore::togglePin(const ClipboardItem& item) {
    if (!repository_)
        return;
    try {
        repository_->setPinned(item.id, !item.isPinned);
    } catch (const std::exception&) {
    }
    reload();
}

void ClipboardStore::deleteItem(const ClipboardItem& item) {
    if (!repository_)
        return;
    try {
        repository_->deleteItem(item.id);
    } catch (const std::exception&) {
    }
    reload();
}

void ClipboardStore::clearHistory() {
    if (repository_) {
        try {
            repository_->deleteAll();
        } catch (const std::exception&) {
        }
    }
    try {
        ClipboardKeyStore::deleteKey(keychain_);
    } catch (const std::exception& e) {
        setFailure(std::string(e.what()));
        logError(std::string("clipboard key not deleted: ") + e.what());
        reload();
        return;
    }
    repository_.reset();
    setItems({});
    watcher_.stop();
    // An opening still under way would bring back the deleted key: drop it and open afresh.
    ++generation_;
    loading_ = false;
    start();
}

} // namespace corvella
