/*
 * Takes a color from the screen sampler to the clipboard and the stored history, and edits the
 * history and the palettes. A pick runs through pick(), showSampler() and finishPicking(); while
 * Shift is held, finishPicking() queues showSampler() again and isPicking_ stays set for the whole
 * series. A history change goes to the database first, and the list that comes back is shown. A
 * palette change goes the other way: it is shown from memory first, then the full list is saved.
 * Views read both lists after the change signals, which go out only when a list really differs.
 */
#include "CorvellaApp/ColorPicker/ColorPickerController.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/ColorPicker/ColorHistoryStore.h"
#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"
#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "Host/Host.h"

#include <algorithm>
#include <utility>

namespace corvella {

namespace {

// How long the sampler stays away between two picks of a Shift-held series.
constexpr double keepPickingDelaySeconds = 0.1;

// A new palette's name, in the language chosen when it is made.
const char* const newPaletteName = QT_TRANSLATE_NOOP("corvella::ColorPickerController", "Palette %1");

} // namespace

ColorPickerController::ColorPickerController(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

ColorPickerController::~ColorPickerController() = default;

// pick() reads the function anew each time and skips an empty one, so a closer set here takes
// effect from the next pick.
void ColorPickerController::setPanelCloser(std::function<void()> closePanel) {
    dependencies_.closePanel = std::move(closePanel);
}

// The new value is stored before the signal, because slots read history() to redraw themselves. An
// equal list sends no signal, which spares the views a rebuild.
void ColorPickerController::setHistory(const ColorHistory& history) {
    if (history == history_)
        return;
    history_ = history;
    emit historyChanged();
}

// Compares with palettes_, so callers edit a copy and pass that in. Editing palettes_ in place
// first would make both lists equal, and no signal would go out.
void ColorPickerController::setPalettes(const std::vector<ColorPalette>& palettes) {
    if (palettes == palettes_)
        return;
    palettes_ = palettes;
    emit palettesChanged();
}

// The two loads fail independently: an unreadable palette list still leaves the history shown.
// Both locals start empty, so a failure or an absent queue replaces whatever was held before with
// an empty list.
void ColorPickerController::start() {
    ColorHistory history;
    std::vector<ColorPalette> palettes;
    if (dependencies_.dbQueue) {
        if (auto loaded = attemptDatabase([&] { return ColorHistoryStore{dependencies_.dbQueue}.load(); });
            loaded)
            history = std::move(*loaded);
        else
            dependencies_.log.error(host::LogCategory::colorPicker,
                                    "the color history could not be read: " + loaded.text());
        // The result has two layers: the outer one fails when the database does, the inner one is
        // empty when the stored list can't be read. Hence the double dereference where the
        // palettes are taken.
        auto read = attemptDatabase([&] { return ColorPaletteStore{dependencies_.dbQueue}.read(); });
        if (!read)
            dependencies_.log.error(host::LogCategory::colorPicker,
                                    "the palettes could not be read: " + read.text());
        else if (*read)
            palettes = std::move(**read);
        else
            dependencies_.log.error(host::LogCategory::colorPicker,
                                    "the stored palettes are not readable; none are shown, and the next "
                                    "change of a palette replaces them");
    }
    setHistory(history);
    setPalettes(palettes);
}

void ColorPickerController::pick() {
    // A second request during a pick, or between two picks of a Shift series, is dropped, so one
    // sampler is asked for at a time.
    if (isPicking_)
        return;
    isPicking_ = true;
    if (dependencies_.closePanel)
        dependencies_.closePanel();
    showSampler();
}

// The outer function uses only its captured queue reference and lifetime handle, not the members,
// since it may run off the main thread. `this` is just passed on to the inner function, which
// takes its own copy of the sample because the reference may not last until it runs.
void ColorPickerController::showSampler() {
    // The sampler may answer on any thread; the answer is handed to the main thread.
    dependencies_.sampler.show([this, &mainQueue = dependencies_.mainQueue,
                                life = lifetime_.handle()](const host::ColorSample& sample) {
        life.post(mainQueue, [this, sample] { finishPicking(sample); });
    });
}

void ColorPickerController::finishPicking(const host::ColorSample& sample) {
    // Only this failure is reported to the user; others, such as a cancelled pick, end quietly.
    // There is no return here: the next check ends the pick for all failures.
    if (!sample && sample.kind() == host::ColorSampleFailure::unavailable) {
        dependencies_.log.error(host::LogCategory::colorPicker, "no screen color sampler: " + sample.text());
        // The user pressed a key or chose an item and waits for a sampler: say why none comes.
        if (dependencies_.showNotice)
            dependencies_.showNotice(tr("Colors can't be picked on this desktop: it offers no color picker "
                                        "(a desktop portal), and it is not an X11 session."));
    }
    // A failed sample also ends a Shift series, so cancelling is the way out while Shift is still
    // held.
    if (!sample) {
        isPicking_ = false;
        return;
    }

    const PickedColor color =
        PickedColor::fromComponents(sample->color.red, sample->color.green, sample->color.blue);
    // Copied before the database is touched, so the text does not wait for storage or depend on
    // it.
    copy(color);
    if (dependencies_.dbQueue) {
        if (auto added = attemptDatabase([&] { return ColorHistoryStore{dependencies_.dbQueue}.add(color); });
            added)
            setHistory(*added);
        else
            // The color is still copied; only the history stays as it was.
            dependencies_.log.error(host::LogCategory::colorPicker,
                                    "the picked color could not be kept: " + added.text());
    }
    dependencies_.log.info(host::LogCategory::colorPicker, "color picked and copied");

    if (!sample->shiftHeld) {
        isPicking_ = false;
        return;
    }
    // isPicking_ is left true during the delay, so a pick() that arrives in that tenth of a second
    // can't open a second sampler.
    dependencies_.mainQueue.postAfter(keepPickingDelaySeconds, lifetime_.guard([this] { showSampler(); }));
}

// An explicit format wins, then the user's choice, then hex. For example, a swatch click passes no
// format and gets the user's choice, while its menu items each pass their own.
void ColorPickerController::copy(const PickedColor& color, std::optional<ColorFormat> format) {
    if (!format)
        format = dependencies_.copyFormat ? dependencies_.copyFormat() : ColorFormat::hex;
    copyText(color.string(*format));
}

void ColorPickerController::copyText(const std::string& text) {
    if (dependencies_.copyText)
        dependencies_.copyText(text);
}

// `change` gets a store and returns the whole new history, which then replaces the one shown;
// pin(), for example, shows what store.pin() gives back. Memory therefore never runs ahead of the
// database, and without a queue the call does nothing.
template <class Change> void ColorPickerController::changeHistory(Change&& change) {
    if (!dependencies_.dbQueue)
        return;
    if (auto changed = attemptDatabase([&] { return change(ColorHistoryStore{dependencies_.dbQueue}); });
        changed)
        setHistory(*changed);
    else
        // The history stays as it was.
        dependencies_.log.error(host::LogCategory::colorPicker,
                                "the color history could not be changed: " + changed.text());
}

void ColorPickerController::clearRecent() {
    changeHistory([](const ColorHistoryStore& store) { return store.clearRecent(); });
}

void ColorPickerController::pin(const PickedColor& color) {
    changeHistory([&](const ColorHistoryStore& store) { return store.pin(color); });
}

void ColorPickerController::unpin(const PickedColor& color) {
    changeHistory([&](const ColorHistoryStore& store) { return store.unpin(color); });
}

void ColorPickerController::remove(const PickedColor& color) {
    changeHistory([&](const ColorHistoryStore& store) { return store.remove(color); });
}

// Writes the complete list from palettes_, so it must run after setPalettes(). When a save fails,
// the views keep the change, and the next save that succeeds stores it too.
void ColorPickerController::savePalettes() {
    if (!dependencies_.dbQueue)
        return;
    const auto saved =
        attemptDatabase([&] { return ColorPaletteStore{dependencies_.dbQueue}.save(palettes_); });
    // The database's failure, or a palette's name that is not valid text (the interface only makes
    // valid text, so a name from elsewhere); either way the stored list stays as it was.
    const std::string why = !saved ? saved.text() : !*saved ? saved->text() : std::string();
    if (!why.empty())
        dependencies_.log.error(host::LogCategory::colorPicker, "palettes not saved: " + why);
}

// The number is the length of the list plus one: with two palettes present, the new one is
// "Palette 3". Palettes are found by id, so names play no part in telling them apart.
void ColorPickerController::addPalette(std::optional<PickedColor> color) {
    const auto number = static_cast<qlonglong>(palettes_.size()) + 1;
    ColorPalette palette(
        ColorPalette::makeId(),
        AppLocale::text("corvella::ColorPickerController", newPaletteName).arg(number).toStdString(), {});
    if (color)
        palette.add(*color);
    std::vector<ColorPalette> palettes = palettes_;
    palettes.push_back(std::move(palette));
    setPalettes(palettes);
    savePalettes();
}

// An unknown id returns before anything is signalled or saved. Giving a palette the name it
// already has sends no signal, but the list is still written.
void ColorPickerController::rename(const std::string& paletteId, const std::string& name) {
    auto palettes = palettes_;
    const auto found = std::find_if(palettes.begin(), palettes.end(),
                                    [&](const ColorPalette& palette) { return palette.id == paletteId; });
    if (found == palettes.end())
        return;
    found->name = name;
    setPalettes(palettes);
    savePalettes();
}

// Unlike rename(), an unknown id is not caught early: the list stays equal, so no signal goes out,
// but it is saved again.
void ColorPickerController::deletePalette(const std::string& paletteId) {
    auto palettes = palettes_;
    std::erase_if(palettes, [&](const ColorPalette& palette) { return palette.id == paletteId; });
    setPalettes(palettes);
    savePalettes();
}

void ColorPickerController::add(const PickedColor& color, const std::string& paletteId) {
    auto palettes = palettes_;
    const auto found = std::find_if(palettes.begin(), palettes.end(),
                                    [&](const ColorPalette& palette) { return palette.id == paletteId; });
    if (found == palettes.end())
        return;
    found->add(color);
    setPalettes(palettes);
    savePalettes();
}

// Changes one palette only; the overload without an id removes the color from the history instead.
void ColorPickerController::remove(const PickedColor& color, const std::string& paletteId) {
    auto palettes = palettes_;
    const auto found = std::find_if(palettes.begin(), palettes.end(),
                                    [&](const ColorPalette& palette) { return palette.id == paletteId; });
    if (found == palettes.end())
        return;
    found->remove(color);
    setPalettes(palettes);
    savePalettes();
}

} // namespace corvella
