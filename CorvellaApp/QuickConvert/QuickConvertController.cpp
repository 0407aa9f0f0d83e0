/*
 * Takes a list of files through a run in two phases, pictures in parallel up to a limit and then
 * videos one after another. No loop waits for the work: convert() starts the first conversions,
 * and each ending comes back through imageEnded or videoEnded, which records it and starts what
 * follows, until nextVideo finds nothing left and calls finish. The cursors and counters of the
 * run have no lock, so these callbacks must arrive on the main thread. make() builds the queue and
 * connects its actions to the pool, the video lane, the codecs, the window and the shelf.
 */
#include "CorvellaApp/QuickConvert/QuickConvertController.h"

#include "CorvellaApp/QuickConvert/QuickConvertWindow.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Shell/ShellCommands.h"
#include "CorvellaCodecs/CodecLoader.h"
#include "Host/ChildProcesses.h"
#include "Host/Executor.h"
#include "Host/FileOperations.h"
#include "Host/MainQueue.h"
#include "Host/Workspace.h"

#include <algorithm>

namespace corvella {

QuickConvertController::QuickConvertController(SettingsSource& settings, Dependencies dependencies,
                                               QObject* parent)
    : QObject(parent), settings_(settings), dependencies_(std::move(dependencies)) {}

QuickConvertController::~QuickConvertController() {
    // Asks the video under way to stop, since its result has no queue left to go to.
    stop_.request_stop();
}

bool QuickConvertController::isFinished() const {
    // One ended item is enough, so a fresh list, or one with nothing but unsupported files, does
    // not count as finished.
    return !isRunning_ && std::any_of(items_.begin(), items_.end(), [](const Item& item) {
        return item.state.kind == State::Kind::done || item.state.kind == State::Kind::failed;
    });
}

bool QuickConvertController::hasImages() const {
    return std::any_of(items_.begin(), items_.end(),
                       [](const Item& item) { return item.kind == ConvertKind::image; });
}

bool QuickConvertController::hasVideos() const {
    return std::any_of(items_.begin(), items_.end(),
                       [](const Item& item) { return item.kind == ConvertKind::video; });
}

std::vector<std::string> QuickConvertController::outputs() const {
    // The paths follow the order of the list, not the order in which the conversions ended.
    std::vector<std::string> result;
    for (const Item& item : items_)
        if (item.state.kind == State::Kind::done)
            result.push_back(item.state.output);
    return result;
}

void QuickConvertController::open(const std::vector<std::filesystem::path>& files, bool fromShelf) {
    // During a run the new files are ignored and the window is merely shown: the run keeps indexes
    // into items_, which a new list would make wrong.
    if (!isRunning_) {
        items_.clear();
        for (const std::filesystem::path& file : files) {
            const std::optional<ConvertKind> kind = ConvertKinds::forPath(file.string());
            // Ids go on counting from one list to the next, so a late progress report for a
            // replaced list matches no item.
            items_.push_back(
                {nextId_++, file.string(), kind, kind ? State::waiting() : State::unsupported()});
        }
        addsToShelf_ = fromShelf;
        emit itemsChanged();
    }
    if (dependencies_.showWindow)
        dependencies_.showWindow();
    // A list with only unsupported files does not cause the codecs to be loaded.
    if (dependencies_.prepare && (hasImages() || hasVideos()))
        dependencies_.prepare();
}

void QuickConvertController::convert() {
    if (isRunning_)
        return;
    const AppSettings& settings = settings_.settings();
    // The choices are copied here, so a setting changed during the run takes effect from the next
    // one.
    options_ = {settings.convertImageFormat, static_cast<int>(settings.convertMaxDimension),
                static_cast<int>(settings.convertQuality), settings.convertKeepMetadata};
    preset_ = settings.convertVideoPreset;
    images_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Items without a kind stay unsupported. The others go back to waiting, also those already
        // done or failed, which is how a second run converts the whole list again.
        if (!items_[i].kind)
            continue;
        items_[i].state = State::waiting();
        if (items_[i].kind == ConvertKind::image)
            images_.push_back(i);
    }
    emit itemsChanged();
    // Completions carry the number of the run that started them, and one with an older number is
    // dropped instead of disturbing the counters of this run.
    ++generation_;
    cancelled_ = false;
    // A stop source cannot be reset once a stop was requested, so each run needs a fresh one.
    stop_ = std::stop_source();
    nextImage_ = 0;
    activeImages_ = 0;
    nextVideo_ = 0;
    setRunning(true);
    // With the line at the run's end, times a run from the log alone.
    const auto listed =
        std::count_if(items_.begin(), items_.end(), [](const Item& item) { return item.kind; });
    dependencies_.log.info(host::LogCategory::quickConvert,
                           "converting " + std::to_string(listed) + " file(s)");
    // Without pictures no imageEnded would come to move the run on, so the video phase is entered
    // directly. If there are no videos either, nextVideo finishes the run at once.
    if (images_.empty())
        nextVideo();
    else
        startImages();
}

void QuickConvertController::stop() {
    if (!isRunning_ || cancelled_)
        return;
    // The run is not over yet: isRunning_ stays true until the conversions under way have
    // reported. The flag keeps startImages and nextVideo from starting more, while the token
    // reaches only the video.
    cancelled_ = true;
    stop_.request_stop();
}

void QuickConvertController::close() {
    if (dependencies_.closeWindow)
        dependencies_.closeWindow();
}

void QuickConvertController::windowWillClose() {
    stop();
}

void QuickConvertController::setRunning(bool running) {
    if (isRunning_ == running)
        return;
    isRunning_ = running;
    emit isRunningChanged();
}

void QuickConvertController::setState(std::size_t index, State state) {
    // An unchanged state sends no signal, for example when the same fraction is reported twice.
    if (items_[index].state == state)
        return;
    items_[index].state = std::move(state);
    emit itemsChanged();
}

void QuickConvertController::startImages() {
    // At least one picture must be allowed to start, or the run would never end. With a limit of 4
    // and 6 pictures, the first call starts 4, and the first two endings start one more each.
    const int limit = std::max(1, dependencies_.activeProcessors ? dependencies_.activeProcessors() : 1);
    while (!cancelled_ && activeImages_ < limit && nextImage_ < images_.size())
        startImage(images_[nextImage_++]);
}

void QuickConvertController::startImage(std::size_t index) {
    setState(index, State::working());
    // Counted before the conversion is handed over, so that its ending always finds itself in the
    // count.
    ++activeImages_;
    const std::uint64_t generation = generation_;
    dependencies_.convertImage(items_[index].url, options_,
                               lifetime_.guard([this, generation, index](Outcome outcome) {
                                   imageEnded(generation, index, std::move(outcome));
                               }));
}

void QuickConvertController::imageEnded(std::uint64_t generation, std::size_t index, Outcome outcome) {
    if (generation != generation_ || index >= items_.size())
        return;
    record(index, std::move(outcome));
    // The place is freed before startImages runs, so that the next picture can take it. If the
    // count is still zero afterwards, no picture is left or the run was stopped, and nextVideo
    // decides which way to go on.
    --activeImages_;
    startImages();
    if (activeImages_ == 0)
        nextVideo();
}

void QuickConvertController::nextVideo() {
    // Skips pictures and unsupported files. For a list of picture, video, unsupported, video, the
    // calls start index 1, then index 3, and the third one finishes the run.
    while (nextVideo_ < items_.size() && items_[nextVideo_].kind != ConvertKind::video)
        ++nextVideo_;
    if (cancelled_ || nextVideo_ >= items_.size()) {
        finish();
        return;
    }
    const std::size_t index = nextVideo_++;
    setState(index, State::working(0.0));
    const std::uint64_t generation = generation_;
    // Progress is matched by id, while the completion uses the run's number and the index.
    const std::uint64_t id = items_[index].id;
    dependencies_.convertVideo(items_[index].url, preset_,
                               lifetime_.guard([this, id](double fraction) { updateProgress(fraction, id); }),
                               stop_.get_token(), lifetime_.guard([this, generation, index](Outcome outcome) {
                                   videoEnded(generation, index, std::move(outcome));
                               }));
}

void QuickConvertController::videoEnded(std::uint64_t generation, std::size_t index, Outcome outcome) {
    if (generation != generation_ || index >= items_.size())
        return;
    record(index, std::move(outcome));
    nextVideo();
}

void QuickConvertController::updateProgress(double fraction, std::uint64_t id) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id != id)
            continue;
        // A report that arrives after the completion must not turn a done or failed item back into
        // a working one.
        if (items_[i].state.kind == State::Kind::working)
            setState(i, State::working(fraction));
        return;
    }
}

void QuickConvertController::record(std::size_t index, Outcome outcome) {
    if (outcome)
        setState(index, State::done(std::move(*outcome)));
    else
        setState(index, State::failed(QuickConverter::text(outcome.failure())));
}

void QuickConvertController::finish() {
    // Nothing may be left showing as working once the run is over. Items a stop kept from starting
    // remain waiting.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].state.kind == State::Kind::working)
            setState(i, State::failed(QuickConverter::description(QuickConverter::Failure::cancelled)));
    // Comes after the last state change, so that whoever reacts to the signal sees the final
    // results.
    setRunning(false);
    const std::vector<std::string> made = outputs();
    dependencies_.log.info(host::LogCategory::quickConvert, "converted " + std::to_string(made.size()) +
                                                                " of " + std::to_string(items_.size()) +
                                                                " file(s)");
    // After a stopped run, the files finished before the stop still go to the shelf.
    if (addsToShelf_ && !made.empty() && dependencies_.addToShelf)
        dependencies_.addToShelf(made);
}

QuickConvertController* QuickConvertController::make(const QuickConvertServices& system,
                                                     SettingsSource& settings, ShellCommands& shell,
                                                     CodecLoader& codecs) {
    // Created with the log alone, because the actions below need the address of its lifetime_.
    // That reference stays valid for them, as they are stored in the same object.
    auto* made = new QuickConvertController(settings, {.log = system.log});
    // The actions are wired on the queue itself: what comes back is delivered only while it lives.
    Dependencies& dependencies = made->dependencies_;
    // Pictures share the pool; videos, one at a time, have a lane of their own. What comes back
    // goes to the queue only while it lives.
    const host::Lifetime& owner = made->lifetime_;
    dependencies.convertImage = [system, &owner, &codecs](const std::string& source,
                                                          const QuickConverter::ImageOptions& options,
                                                          Completion completion) {
        // The codec is fetched inside the task, so a load it has to wait for holds up a pool
        // thread and not the main one. A failed load becomes the outcome of the picture. No stop
        // token is passed on, so a picture already handed over is not cancelled by stop().
        host::runThenDeliver(
            system.executor.pool(), system.mainQueue, owner,
            [&files = system.fileOperations, &codecs, source, options](std::stop_token) -> Outcome {
                const auto codec = QuickConverter::imageCodec(codecs);
                if (!codec)
                    return codec.failure();
                return QuickConverter::convertImage(files, source, options, **codec);
            },
            std::move(completion));
    };
    dependencies.convertVideo = [system, &owner, &codecs, lane = system.executor.serialLane("video-export")](
                                    const std::string& source, VideoPreset preset,
                                    std::function<void(double)> progress, std::stop_token stop,
                                    Completion completion) {
        host::MainQueue& queue = system.mainQueue;
        // The run's token goes in as the last argument, which is how stop() reaches the export.
        host::runThenDeliver(
            *lane, queue, owner,
            [system, &codecs, source, preset, progress = std::move(progress), &queue,
             life = owner.handle()](std::stop_token token) -> Outcome {
                const auto exporter = QuickConverter::videoExport(codecs);
                if (!exporter)
                    return exporter.failure();
                // Progress is reported from the lane's thread, so each fraction is posted to the
                // main queue through the lifetime's handle instead of touching the items from
                // here.
                return QuickConverter::convertVideo(
                    system.fileOperations, system.executor, source, preset,
                    [&queue, life, progress](double fraction) {
                        life.post(queue, [progress, fraction] { progress(fraction); });
                    },
                    token, **exporter);
            },
            std::move(completion), stop);
    };
    // The codec module is loaded when the window first lists something to convert, on the pool and
    // after the window's turn of the main loop, so the press of Convert finds it loaded and a
    // window that is the program's first is not held back by it. A conversion started meanwhile
    // waits for that load instead of starting another.
    dependencies.prepare = [system, &codecs] {
        if (codecs.tried())
            return;
        system.mainQueue.post([&pool = system.executor.pool(), &codecs] {
            pool.post([&codecs](std::stop_token) { codecs.library(); });
        });
    };
    dependencies.activeProcessors = [&processes = system.childProcesses] {
        return std::max(1, processes.activeProcessorCount());
    };
    // The window, made when first asked for.
    auto window = [made, &settings, &workspace = system.workspace,
                   slot = std::make_shared<QuickConvertWindow*>(nullptr)]() -> QuickConvertWindow& {
        // The show and close actions hold separate copies of this lambda. The slot is shared
        // between the copies, so both reach the same window.
        if (!*slot)
            *slot = new QuickConvertWindow(*made, settings, workspace);
        return **slot;
    };
    dependencies.showWindow = [window] { window().present(); };
    dependencies.closeWindow = [window] { window().close(); };
    dependencies.addToShelf = [&shell](const std::vector<std::string>& files) {
        std::vector<ShelfItem> items;
        for (const std::string& file : files)
            items.push_back(ShelfItem::file(file));
        shell.placeOnShelf(items);
    };
    return made;
}

} // namespace corvella
