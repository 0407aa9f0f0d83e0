#pragma once

#include "CorvellaApp/QuickConvert/QuickConvertServices.h"
#include "CorvellaApp/QuickConvert/QuickConverter.h"
#include "CorvellaCore/QuickConvert/ConvertKind.h"
#include "Host/Lifetime.h"
#include "Host/Log.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace corvella {

class CodecLoader;
class SettingsSource;
class ShellCommands;

// The conversion queue behind the "Quick Convert" window: takes a list of files, converts its
// pictures (several at once, one per processor) and then its videos (one at a time) with the
// choices of the settings, shows each file's progress and result, and hands the new files back to
// the drop zone shelf when the list came from there. Lives on the main thread.
class QuickConvertController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    struct State {
        enum class Kind { working, done, failed, waiting, unsupported };
        Kind kind = Kind::waiting;
        // working: the fraction done, when known (videos).
        std::optional<double> fraction;
        // done: the new file.
        std::string output;
        // failed: the text the user reads.
        QString message;

        bool operator==(const State&) const = default;

        static State working(std::optional<double> fraction = std::nullopt) {
            return {Kind::working, fraction, {}, {}};
        }
        static State done(std::string output) { return {Kind::done, std::nullopt, std::move(output), {}}; }
        static State failed(QString message) { return {Kind::failed, std::nullopt, {}, std::move(message)}; }
        static State waiting() { return {}; }
        static State unsupported() { return {Kind::unsupported, std::nullopt, {}, {}}; }
    };

    struct Item {
        std::uint64_t id = 0;
        std::string url;
        std::optional<ConvertKind> kind;
        State state;

        bool operator==(const Item&) const = default;
    };

    // A conversion's end: the new file's path, or the text of its failure.
    using Outcome = QuickConverter::Converted<std::string>;
    using Completion = std::function<void(Outcome)>;

    // What the queue needs of the rest of the program; tests script every one of the actions.
    struct Dependencies {
        // Where each run's start and end are told.
        host::Log& log;
        // Starts one picture conversion and returns at once; `completion` runs on the main thread.
        std::function<void(const std::string& source, const QuickConverter::ImageOptions& options,
                           Completion completion)>
            convertImage = {};
        // Starts one video conversion and returns at once; `progress` and `completion` run on the
        // main thread, and progress may still arrive after the completion.
        std::function<void(const std::string& source, VideoPreset preset,
                           std::function<void(double)> progress, std::stop_token stop, Completion completion)>
            convertVideo = {};
        std::function<int()> activeProcessors = {};
        // Makes the window on first use, centres it and brings it to the front.
        std::function<void()> showWindow = {};
        // Closes the window; the window then calls windowWillClose().
        std::function<void()> closeWindow = {};
        std::function<void(const std::vector<std::string>&)> addToShelf = {};
        // Readies the converters off the main thread once the window shows files to convert, so
        // the first conversion does not wait for them; may be called again (nothing then).
        std::function<void()> prepare = {};
    };

    // `settings` gives the conversion choices, read once when a run starts.
    QuickConvertController(SettingsSource& settings, Dependencies dependencies, QObject* parent = nullptr);
    ~QuickConvertController() override;

    // The program's queue, with the engine that `codecs` loads, the window and the application's
    // settings; converted files go to the shelf through `shell`. Never destroyed.
    static QuickConvertController* make(const QuickConvertServices& system, SettingsSource& settings,
                                        ShellCommands& shell, CodecLoader& codecs);

    // Lists the files (unless a run is under way) and shows the window.
    void open(const std::vector<std::filesystem::path>& files, bool fromShelf);
    // Converts every picture and video of the list again; nothing while a run is under way.
    void convert();
    // Stops the run: pictures under way end, the video under way is cancelled, nothing else starts.
    void stop();
    // Closes the window (which stops a run).
    void close();
    // The window is closing.
    void windowWillClose();

    const std::vector<Item>& items() const { return items_; }
    bool isRunning() const { return isRunning_; }
    bool isFinished() const;
    bool hasImages() const;
    bool hasVideos() const;
    std::vector<std::string> outputs() const;

signals:
    void itemsChanged();
    void isRunningChanged();

private:
    void setRunning(bool running);
    void setState(std::size_t index, State state);
    void startImages();
    void startImage(std::size_t index);
    void imageEnded(std::uint64_t generation, std::size_t index, Outcome outcome);
    void nextVideo();
    void videoEnded(std::uint64_t generation, std::size_t index, Outcome outcome);
    void updateProgress(double fraction, std::uint64_t id);
    void record(std::size_t index, Outcome outcome);
    void finish();

    SettingsSource& settings_;
    Dependencies dependencies_;
    std::vector<Item> items_;
    std::uint64_t nextId_ = 1;
    bool isRunning_ = false;
    bool addsToShelf_ = false;
    // The current run.
    std::uint64_t generation_ = 0;
    bool cancelled_ = false;
    std::stop_source stop_;
    QuickConverter::ImageOptions options_;
    VideoPreset preset_ = VideoPreset::mp4Copy;
    std::vector<std::size_t> images_;
    std::size_t nextImage_ = 0;
    int activeImages_ = 0;
    std::size_t nextVideo_ = 0;
    host::Lifetime lifetime_;
};

} // namespace corvella
