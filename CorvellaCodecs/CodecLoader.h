#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QLibrary;

namespace corvella {

namespace host {
class Log;
} // namespace host

class CodecLibrary;
class ImageCodec;
class VideoExport;

// Loads the codec module on first use. The program does not link the image, metadata, colour and
// video libraries: they come in with the module the first time a file is converted, so a start
// (and every run that converts nothing) maps none of them. Safe to use from many threads at once.
class CodecLoader {
public:
    // Tries the files in `candidates` in order; the first that loads and has the entry point wins.
    // What the loading and the codecs have to say goes to `log`.
    CodecLoader(std::vector<QString> candidates, host::Log& log);
    ~CodecLoader();
    CodecLoader(const CodecLoader&) = delete;
    CodecLoader& operator=(const CodecLoader&) = delete;

    // The module's library, loaded on the first call; none when no candidate loads (why is
    // logged then), and a failed load is not tried again. What the codecs report while they work
    // goes to the log as well.
    CodecLibrary* library();
    // The module's picture codec and media export; none when it could not be loaded.
    ImageCodec* images();
    VideoExport* videos();

    // Whether a load has been tried yet (successful or not).
    bool tried() const { return tried_; }

    // Where the program looks for the module: next to the program (the build folder, or a
    // self-contained install), then the library folder of an install relative to the program,
    // then the library folder of the configured install prefix.
    static std::vector<QString> defaultCandidates();

private:
    void load();

    std::vector<QString> candidates_;
    host::Log& log_;
    std::once_flag once_;
    // Never unloaded: the codecs' threads and static objects live in the module.
    std::unique_ptr<QLibrary> module_;
    CodecLibrary* library_ = nullptr;
    std::atomic<bool> tried_{false};
};

} // namespace corvella
