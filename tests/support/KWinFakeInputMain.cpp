// corvella-test-kwin-input <command>...
//
// Input for a KWin Wayland session of the tests, through KWin's fake-input protocol (KWin offers
// it to every client when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). The commands run in
// order, on one connection:
//   move X Y          the pointer to (X, Y), in logical pixels
//   click BUTTON N    N clicks of BUTTON (1 left, 2 middle, 3 right)
//   key CODE...       evdev key codes, pressed in order and released in reverse (a chord)
// Exit status 0 when all were sent, 1 when KWin is not there or offers no fake input, 2 for a
// command it does not know.
#include "fake-input-client.h"

#include <wayland-client.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;

void announced(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4));
}

void withdrawn(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {announced, withdrawn};

int number(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "corvella-test-kwin-input: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "corvella-test-kwin-input: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "corvella-test-kwin-input", "input of the tests");
    wl_display_roundtrip(display);
    // Linux input button codes: left, middle, right.
    const uint32_t buttons[] = {0x110, 0x112, 0x111};
    std::size_t at = 0;
    const auto pause = [] { usleep(20000); };
    while (at < words.size()) {
        const std::string& command = words[at];
        if (command == "move" && at + 2 < words.size()) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput,
                                                            wl_fixed_from_int(number(words[at + 1].c_str())),
                                                            wl_fixed_from_int(number(words[at + 2].c_str())));
            wl_display_roundtrip(display);
            pause();
            at += 3;
        } else if (command == "click" && at + 2 < words.size()) {
            const int button = number(words[at + 1].c_str());
            const int count = number(words[at + 2].c_str());
            if (button < 1 || button > 3)
                return 2;
            for (int i = 0; i < count; ++i) {
                org_kde_kwin_fake_input_button(fakeInput, buttons[button - 1],
                                               WL_POINTER_BUTTON_STATE_PRESSED);
                wl_display_roundtrip(display);
                usleep(30000);
                org_kde_kwin_fake_input_button(fakeInput, buttons[button - 1],
                                               WL_POINTER_BUTTON_STATE_RELEASED);
                wl_display_roundtrip(display);
                usleep(60000);
            }
            at += 3;
        } else if (command == "key") {
            std::vector<int> codes;
            for (++at; at < words.size() && !words[at].empty() &&
                       std::isdigit(static_cast<unsigned char>(words[at][0]));
                 ++at)
                codes.push_back(number(words[at].c_str()));
            for (const int code : codes) {
                org_kde_kwin_fake_input_keyboard_key(fakeInput, static_cast<uint32_t>(code),
                                                     WL_KEYBOARD_KEY_STATE_PRESSED);
                wl_display_roundtrip(display);
                pause();
            }
            for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
                org_kde_kwin_fake_input_keyboard_key(fakeInput, static_cast<uint32_t>(*code),
                                                     WL_KEYBOARD_KEY_STATE_RELEASED);
                wl_display_roundtrip(display);
                pause();
            }
        } else {
            std::fprintf(stderr, "corvella-test-kwin-input: unknown command %s\n", command.c_str());
            return 2;
        }
    }
    wl_display_roundtrip(display);
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
