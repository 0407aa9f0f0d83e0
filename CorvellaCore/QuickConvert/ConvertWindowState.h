/*
 * Derives all that the window shows from five facts about the queue in one step, so that its parts
 * agree with one another. The defaulted comparison lets a caller tell whether two states differ.
 */
#pragma once

namespace corvella {

// What the conversion window shows for the queue's state.
struct ConvertWindowState {
    enum class Buttons {
        cancelAndConvert, // before a run
        stop,             // while running
        done,             // after a run
    };

    bool showsForm = false;
    bool showsPictures = false;
    bool showsVideos = false;
    Buttons buttons = Buttons::cancelAndConvert;
    bool convertEnabled = false;
    bool showsReveal = false;

    bool operator==(const ConvertWindowState&) const = default;

    static constexpr ConvertWindowState of(bool running, bool finished, bool hasImages, bool hasVideos,
                                           bool hasOutputs) {
        ConvertWindowState state;
        state.showsForm = !running && !finished;
        state.showsPictures = state.showsForm && hasImages;
        state.showsVideos = state.showsForm && hasVideos;
        // A run in progress outranks a finished one: with both flags set the button is `stop`, and
        // neither the form nor the reveal shows.
        state.buttons = running ? Buttons::stop : (finished ? Buttons::done : Buttons::cancelAndConvert);
        state.convertEnabled = state.buttons == Buttons::cancelAndConvert && (hasImages || hasVideos);
        state.showsReveal = !running && finished && hasOutputs;
        return state;
    }
};

} // namespace corvella
