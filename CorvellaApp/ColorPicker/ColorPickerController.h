#pragma once

#include "CorvellaCore/ColorPicker/ColorFormat.h"
#include "CorvellaCore/ColorPicker/ColorHistory.h"
#include "CorvellaCore/ColorPicker/ColorPalette.h"
#include "CorvellaCore/ColorPicker/PickedColor.h"
#include "Host/Lifetime.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"
#include "Host/ScreenColorSampler.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

class DatabaseQueue;

// The owner of the color picker: runs the screen color sampler, copies the chosen color, and
// holds the color history and the palettes that the views show, writing every change to the
// database. Main thread only.
class ColorPickerController : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvella::ColorHistory history READ history NOTIFY historyChanged)
    Q_PROPERTY(std::vector<corvella::ColorPalette> palettes READ palettes NOTIFY palettesChanged)

public:
    struct Dependencies {
        host::ScreenColorSampler& sampler;
        host::MainQueue& mainQueue;
        host::Log& log;
        // The application database's queue; none when the database did not open. Without it
        // copying still works, the history stays empty and palette changes live in memory.
        std::shared_ptr<DatabaseQueue> dbQueue = {};
        // The copy format the user chose, read at the moment of copying; hex when absent.
        std::function<ColorFormat()> copyFormat = {};
        // Clears the pasteboard and writes one plain-text string.
        std::function<void(const std::string&)> copyText = {};
        // Hides the menu-bar panel so it does not cover the screen being sampled; may be absent.
        std::function<void()> closePanel = {};
        // Shows a short message on screen by the pointer, where the user looks while picking.
        std::function<void(const QString&)> showNotice = {};
    };

    explicit ColorPickerController(Dependencies dependencies, QObject* parent = nullptr);
    ~ColorPickerController() override;

    // Late wiring of the panel, which is made after the controller.
    void setPanelCloser(std::function<void()> closePanel);

    const ColorHistory& history() const { return history_; }
    const std::vector<ColorPalette>& palettes() const { return palettes_; }
    // Whether Shift held at a pick keeps the picker going for the next color on this desktop.
    bool keepsPickingWithShift() const { return dependencies_.sampler.keepsPickingWithShift(); }
    // True from pick() until a pick ends without Shift or is cancelled.
    bool isPicking() const { return isPicking_; }

    // Loads the history and the palettes; a failed load gives empty lists.
    void start();
    // Closes the menu-bar panel and shows the screen color sampler, unless a pick is under way.
    // Where this desktop has no way to pick a color, a notice on screen says so.
    void pick();
    // Copies the color's text in `format`, or in the user's chosen format when none is given.
    void copy(const PickedColor& color, std::optional<ColorFormat> format = std::nullopt);
    // Copies any text, such as a palette's export, the same way.
    void copyText(const std::string& text);

    void clearRecent();
    void pin(const PickedColor& color);
    void unpin(const PickedColor& color);
    void remove(const PickedColor& color);

    void addPalette(std::optional<PickedColor> color = std::nullopt);
    void rename(const std::string& paletteId, const std::string& name);
    void deletePalette(const std::string& paletteId);
    void add(const PickedColor& color, const std::string& paletteId);
    void remove(const PickedColor& color, const std::string& paletteId);

signals:
    void historyChanged();
    void palettesChanged();

private:
    void showSampler();
    void finishPicking(const host::ColorSample& sample);
    void setHistory(const ColorHistory& history);
    void setPalettes(const std::vector<ColorPalette>& palettes);
    void savePalettes();
    template <class Change> void changeHistory(Change&& change);

    Dependencies dependencies_;
    ColorHistory history_;
    std::vector<ColorPalette> palettes_;
    bool isPicking_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
