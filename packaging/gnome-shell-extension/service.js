// Corvella's window tools inside GNOME Shell: the windows of every client (native Wayland ones
// included), their pictures, keeping one above the others, pasting into the window in front, and
// the drags that start anywhere, and the window switcher's keys. Served over the session bus to
// Corvella alone.
//
// This file is the part both builds share: the build puts the imports of the shell it serves
// before it (GNOME 43-44: `imports`; 45 and later: ES modules) and the extension class after it.
// It names Meta, Shell, St, Clutter, Gio, GLib, Cairo and Main, which those imports bind.

const BUS_NAME = 'com.morvantelsie.Corvella.Shell';
const OBJECT_PATH = '/com/morvantelsie/Corvella/Shell';
const INTERFACE = 'com.morvantelsie.Corvella.Shell1';
// The name the program owns while it runs; only its owner may call.
const PROGRAM_NAME = 'com.morvantelsie.Corvella';
const ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';
const INVALID_ARGS = 'org.freedesktop.DBus.Error.InvalidArgs';
const FAILED = 'org.freedesktop.DBus.Error.Failed';

// The keys that paste, as evdev codes (the virtual keyboard takes those, not keysyms).
const KEY_LEFTCTRL = 29;
const KEY_LEFTSHIFT = 42;
const KEY_V = 47;
const KEY_INSERT = 110;
const PASTE_KEYS = {
    'ctrl+v': [KEY_LEFTCTRL, KEY_V],
    'ctrl+shift+v': [KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_V],
    'shift+insert': [KEY_LEFTSHIFT, KEY_INSERT],
};
const KEY_STEP_MS = 15;
// How often the pointer is told while a drag lasts: often enough that a brisk shake's reversals
// (strokes of 120 to 180 ms) are each seen near their turning points.
const DRAG_MOTION_MS = 20;
// The largest picture side asked for.
const MAX_PICTURE_SIDE = 4096;
// Where the switcher's shortcut works: on the desktop and in the overview, as the shell's own.
const SWITCHER_ACTION_MODES = Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW;

const INTERFACE_XML = `<node>
  <interface name="${INTERFACE}">
    <method name="GetWindows">
      <arg type="aa{sv}" direction="out" name="windows"/>
    </method>
    <method name="GetFocusedWindow">
      <arg type="t" direction="out" name="id"/>
    </method>
    <method name="Activate"><arg type="t" direction="in" name="id"/></method>
    <method name="Minimize"><arg type="t" direction="in" name="id"/></method>
    <method name="Unminimize"><arg type="t" direction="in" name="id"/></method>
    <method name="MinimizeFrontApp"/>
    <method name="MakeAbove"><arg type="t" direction="in" name="id"/></method>
    <method name="UnmakeAbove"><arg type="t" direction="in" name="id"/></method>
    <method name="TakePicture">
      <arg type="t" direction="in" name="id"/>
      <arg type="i" direction="in" name="maxWidth"/>
      <arg type="i" direction="in" name="maxHeight"/>
      <arg type="h" direction="in" name="png"/>
      <arg type="i" direction="out" name="width"/>
      <arg type="i" direction="out" name="height"/>
    </method>
    <method name="Paste">
      <arg type="t" direction="in" name="id"/>
      <arg type="s" direction="in" name="keys"/>
    </method>
    <method name="GetPointer">
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
    </method>
    <method name="GrabSwitcherKeys">
      <arg type="as" direction="in" name="accelerators"/>
      <arg type="b" direction="out" name="grabbed"/>
    </method>
    <method name="UngrabSwitcherKeys"/>
    <method name="BeginSwitch">
      <arg type="b" direction="out" name="grabbed"/>
    </method>
    <method name="EndSwitch"/>
    <method name="GetModifiers">
      <arg type="u" direction="out" name="modifiers"/>
    </method>
    <signal name="WindowsChanged"/>
    <signal name="FocusChanged"><arg type="t" name="id"/></signal>
    <signal name="DragBegan"><arg type="as" name="types"/></signal>
    <signal name="DragMoved"><arg type="i" name="x"/><arg type="i" name="y"/></signal>
    <signal name="DragEnded"/>
    <signal name="SwitcherShortcut"><arg type="u" name="modifiers"/></signal>
    <signal name="SwitcherKey">
      <arg type="u" name="keycode"/><arg type="u" name="modifiers"/><arg type="b" name="pressed"/>
    </signal>
    <signal name="SwitcherClick"><arg type="i" name="x"/><arg type="i" name="y"/></signal>
  </interface>
</node>`;

class WindowToolsService {
    // `programPath`: the installed program; when set, a caller must also run it.
    constructor(programPath) {
        this._programPath = programPath || '';
        this._owner = null;
        this._displaySignals = [];
        this._windowSignals = new Map();
        // The windows made above on the program's request, let go when the program goes.
        this._madeAbove = new Set();
        this._dragTimer = 0;
        this._keyTimers = new Set();
        // The switcher's shortcuts the shell holds for the program (action -> accelerator), and
        // the grab that takes every key while a switch lasts.
        this._switcherActions = new Map();
        this._switchCatcher = null;
        this._switchGrab = null;
    }

    enable() {
        const backend = Clutter.get_default_backend
            ? Clutter.get_default_backend() : global.stage.context.get_backend();
        this._keyboard = backend.get_default_seat().create_virtual_device(
            Clutter.InputDeviceType.KEYBOARD_DEVICE);

        const display = global.display;
        this._connectDisplay(display, 'notify::focus-window', () => {
            const focused = display.get_focus_window();
            this._emit('FocusChanged', new GLib.Variant('(t)', [focused ? focused.get_id() : 0]));
        });
        this._connectDisplay(display, 'window-created', (_display, window) => {
            this._followWindow(window);
            this._windowsChanged();
        });
        this._connectDisplay(display, 'restacked', () => this._windowsChanged());
        this._connectDisplay(display, 'accelerator-activated', (_display, action) => {
            if (this._switcherActions.has(action))
                this._emit('SwitcherShortcut', new GLib.Variant('(u)', [this._modifiers()]));
        });
        for (const actor of global.get_window_actors())
            this._followWindow(actor.get_meta_window());

        const selection = display.get_selection();
        this._selection = selection;
        this._selectionSignal = selection.connect('owner-changed', (sel, type, source) => {
            if (type === Meta.SelectionType.SELECTION_DND)
                this._dragChanged(sel, source);
        });

        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);
        this._ownerWatch = Gio.bus_watch_name(Gio.BusType.SESSION, PROGRAM_NAME, Gio.BusNameWatcherFlags.NONE,
            (_connection, _name, owner) => {
                this._owner = owner;
            },
            () => {
                this._owner = null;
                this._letGoOfAll();
                this._endSwitch();
                this._ungrabSwitcherKeys();
            });
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        if (this._nameId) {
            Gio.bus_unown_name(this._nameId);
            this._nameId = 0;
        }
        if (this._ownerWatch) {
            Gio.bus_unwatch_name(this._ownerWatch);
            this._ownerWatch = 0;
        }
        if (this._dbus) {
            this._dbus.unexport();
            this._dbus = null;
        }
        this._letGoOfAll();
        this._endSwitch();
        this._ungrabSwitcherKeys();
        this._owner = null;
        this._stopDragMotion();
        for (const timer of this._keyTimers)
            GLib.source_remove(timer);
        this._keyTimers.clear();
        if (this._selection) {
            this._selection.disconnect(this._selectionSignal);
            this._selection = null;
        }
        for (const [object, id] of this._displaySignals)
            object.disconnect(id);
        this._displaySignals = [];
        for (const [window, ids] of this._windowSignals) {
            for (const id of ids)
                window.disconnect(id);
        }
        this._windowSignals.clear();
        this._keyboard = null;
    }

    // The calls. Each one answers only the owner of the program's name.

    GetWindowsAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        const display = global.display;
        const windows = display.get_tab_list(Meta.TabList.NORMAL_ALL, null);
        const stacking = display.sort_windows_by_stacking(windows);
        const focused = display.get_focus_window();
        const tracker = Shell.WindowTracker.get_default();
        const list = windows.map(window => {
            const frame = window.get_frame_rect();
            const app = tracker.get_window_app(window);
            const workspace = window.get_workspace();
            return {
                id: new GLib.Variant('t', window.get_id()),
                title: new GLib.Variant('s', window.get_title() || ''),
                appId: new GLib.Variant('s', app && app.get_id() ? app.get_id() : ''),
                appName: new GLib.Variant('s', app ? app.get_name() || '' : ''),
                wmClass: new GLib.Variant('s', window.get_wm_class() || ''),
                gtkAppId: new GLib.Variant('s', window.get_gtk_application_id() || ''),
                sandboxedAppId: new GLib.Variant('s', window.get_sandboxed_app_id() || ''),
                pid: new GLib.Variant('i', window.get_pid()),
                native: new GLib.Variant('b', window.get_client_type() === Meta.WindowClientType.WAYLAND),
                // An Xwayland window's X11 id (its description is that id), so that the program can
                // name its own windows as its toolkit knows them; 0 for a native one.
                xid: new GLib.Variant('u', window.get_client_type() === Meta.WindowClientType.X11
                    ? parseInt(window.get_description(), 16) || 0 : 0),
                workspace: new GLib.Variant('i', window.is_on_all_workspaces() || !workspace ? -1 : workspace.index()),
                minimized: new GLib.Variant('b', window.minimized),
                above: new GLib.Variant('b', window.is_above()),
                focused: new GLib.Variant('b', window === focused),
                stacking: new GLib.Variant('i', stacking.indexOf(window)),
                x: new GLib.Variant('i', frame.x),
                y: new GLib.Variant('i', frame.y),
                width: new GLib.Variant('i', frame.width),
                height: new GLib.Variant('i', frame.height),
            };
        });
        const activeWorkspace = global.workspace_manager.get_active_workspace_index();
        const count = global.workspace_manager.get_n_workspaces();
        invocation.return_value(new GLib.Variant('(aa{sv})', [list.map(entry => {
            entry.currentWorkspace = new GLib.Variant('i', activeWorkspace);
            entry.workspaceCount = new GLib.Variant('i', count);
            return entry;
        })]));
    }

    GetFocusedWindowAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        const focused = global.display.get_focus_window();
        invocation.return_value(new GLib.Variant('(t)', [focused ? focused.get_id() : 0]));
    }

    ActivateAsync([id], invocation) {
        this._withWindow(id, invocation, window => {
            Main.activateWindow(window, global.display.get_current_time_roundtrip());
        });
    }

    MinimizeAsync([id], invocation) {
        this._withWindow(id, invocation, window => window.minimize());
    }

    UnminimizeAsync([id], invocation) {
        this._withWindow(id, invocation, window => window.unminimize());
    }

    MinimizeFrontAppAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        const app = Shell.WindowTracker.get_default().focus_app;
        if (app) {
            for (const window of app.get_windows())
                window.minimize();
        }
        invocation.return_value(null);
    }

    MakeAboveAsync([id], invocation) {
        this._withWindow(id, invocation, window => {
            if (!window.is_above()) {
                window.make_above();
                this._madeAbove.add(window);
            }
        });
    }

    UnmakeAboveAsync([id], invocation) {
        this._withWindow(id, invocation, window => {
            this._madeAbove.delete(window);
            if (window.is_above())
                window.unmake_above();
        });
    }

    TakePictureAsync([id, maxWidth, maxHeight, png], invocation) {
        if (!this._allowed(invocation))
            return;
        const window = this._window(id);
        if (!window) {
            invocation.return_dbus_error(INVALID_ARGS, 'no such window');
            return;
        }
        const fds = invocation.get_message().get_unix_fd_list();
        if (!fds || png < 0 || png >= fds.get_length()) {
            invocation.return_dbus_error(INVALID_ARGS, 'no descriptor was passed');
            return;
        }
        const fd = fds.get(png);
        try {
            const [width, height] = this._writePicture(window, maxWidth, maxHeight, fd);
            invocation.return_value(new GLib.Variant('(ii)', [width, height]));
        } catch (e) {
            invocation.return_dbus_error(FAILED, `the picture could not be taken: ${e.message}`);
        } finally {
            GLib.close(fd);
        }
    }

    PasteAsync([id, keys], invocation) {
        if (!this._allowed(invocation))
            return;
        const codes = PASTE_KEYS[keys];
        if (!codes) {
            invocation.return_dbus_error(INVALID_ARGS, `unknown keys "${keys}"`);
            return;
        }
        const window = id ? this._window(id) : global.display.get_focus_window();
        if (id && !window) {
            invocation.return_dbus_error(INVALID_ARGS, 'no such window');
            return;
        }
        if (window && window !== global.display.get_focus_window())
            Main.activateWindow(window, global.display.get_current_time_roundtrip());
        // Presses in order, releases in reverse, one step apart, as a hand would.
        const steps = codes.map(code => [code, Clutter.KeyState.PRESSED])
            .concat(codes.slice().reverse().map(code => [code, Clutter.KeyState.RELEASED]));
        this._pressSteps(steps);
        invocation.return_value(null);
    }

    GetPointerAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        const [x, y] = global.get_pointer();
        invocation.return_value(new GLib.Variant('(ii)', [x, y]));
    }

    // The switcher's keys: the shell holds its shortcuts while the program asks (the program
    // takes them out of the shell's own switcher first), tells each press, and while a switch lasts
    // takes every key, so that the further Tab, arrows, Escape and the release of the modifier come
    // to the program and to no application.

    GrabSwitcherKeysAsync([accelerators], invocation) {
        if (!this._allowed(invocation))
            return;
        this._ungrabSwitcherKeys();
        for (const accelerator of accelerators) {
            // None when another binding of the shell holds it.
            const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
            if (action === Meta.KeyBindingAction.NONE) {
                this._ungrabSwitcherKeys();
                invocation.return_value(new GLib.Variant('(b)', [false]));
                return;
            }
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), SWITCHER_ACTION_MODES);
            this._switcherActions.set(action, accelerator);
        }
        invocation.return_value(new GLib.Variant('(b)', [true]));
    }

    UngrabSwitcherKeysAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        this._endSwitch();
        this._ungrabSwitcherKeys();
        invocation.return_value(null);
    }

    BeginSwitchAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        invocation.return_value(new GLib.Variant('(b)', [this._beginSwitch()]));
    }

    EndSwitchAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        this._endSwitch();
        invocation.return_value(null);
    }

    GetModifiersAsync(_params, invocation) {
        if (!this._allowed(invocation))
            return;
        invocation.return_value(new GLib.Variant('(u)', [this._modifiers()]));
    }

    // The gate.

    _allowed(invocation) {
        const sender = invocation.get_sender();
        if (!this._owner || sender !== this._owner) {
            invocation.return_dbus_error(ACCESS_DENIED, 'only Corvella may use its window tools');
            return false;
        }
        if (this._programPath && !this._runsProgram(invocation)) {
            invocation.return_dbus_error(ACCESS_DENIED, 'only the installed Corvella may use its window tools');
            return false;
        }
        return true;
    }

    _runsProgram(invocation) {
        try {
            const reply = invocation.get_connection().call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
                'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [invocation.get_sender()]),
                new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, 1000, null);
            const [pid] = reply.deepUnpack();
            return GLib.file_read_link(`/proc/${pid}/exe`) === this._programPath;
        } catch (e) {
            return false;
        }
    }

    _emit(name, parameters) {
        if (!this._owner)
            return;
        try {
            Gio.DBus.session.emit_signal(this._owner, OBJECT_PATH, INTERFACE, name, parameters);
        } catch (e) {
            // The program went away meanwhile: its watch clears the owner.
        }
    }

    // Windows.

    _window(id) {
        return global.get_window_actors().map(actor => actor.get_meta_window())
            .find(window => window && window.get_id() === id) || null;
    }

    _withWindow(id, invocation, action) {
        if (!this._allowed(invocation))
            return;
        const window = this._window(id);
        if (!window) {
            invocation.return_dbus_error(INVALID_ARGS, 'no such window');
            return;
        }
        action(window);
        invocation.return_value(null);
    }

    _connectDisplay(object, signal, handler) {
        this._displaySignals.push([object, object.connect(signal, handler)]);
    }

    _followWindow(window) {
        if (!window || this._windowSignals.has(window))
            return;
        const changed = () => this._windowsChanged();
        const ids = ['notify::title', 'notify::minimized', 'notify::above', 'workspace-changed']
            .map(signal => window.connect(signal, changed));
        ids.push(window.connect('unmanaged', () => {
            for (const id of this._windowSignals.get(window) || [])
                window.disconnect(id);
            this._windowSignals.delete(window);
            this._madeAbove.delete(window);
            this._windowsChanged();
        }));
        this._windowSignals.set(window, ids);
    }

    _windowsChanged() {
        this._emit('WindowsChanged', null);
    }

    _letGoOfAll() {
        for (const window of this._madeAbove) {
            if (window.is_above())
                window.unmake_above();
        }
        this._madeAbove.clear();
    }

    // The window's own frame (without its shadow), scaled to fit the largest size given, as PNG
    // into the descriptor `fd`.
    _writePicture(window, maxWidth, maxHeight, fd) {
        const actor = window.get_compositor_private();
        if (!actor)
            throw new Error('the window is not drawn');
        const frame = window.get_frame_rect();
        const buffer = window.get_buffer_rect();
        const image = actor.get_image(null);
        if (!image)
            throw new Error('the window has no picture');
        const boundW = Math.min(Math.max(maxWidth, 1), MAX_PICTURE_SIDE);
        const boundH = Math.min(Math.max(maxHeight, 1), MAX_PICTURE_SIDE);
        const scale = Math.min(1, boundW / frame.width, boundH / frame.height);
        const width = Math.max(1, Math.round(frame.width * scale));
        const height = Math.max(1, Math.round(frame.height * scale));
        const picture = new Cairo.ImageSurface(Cairo.Format.ARGB32, width, height);
        const context = new Cairo.Context(picture);
        context.scale(scale, scale);
        context.setSourceSurface(image, buffer.x - frame.x, buffer.y - frame.y);
        context.paint();
        context.$dispose();
        // An absolute path: a relative one fails without a word.
        picture.writeToPNG(`/proc/self/fd/${fd}`);
        return [width, height];
    }

    // The switcher.

    _modifiers() {
        const [, , modifiers] = global.get_pointer();
        return modifiers;
    }

    _ungrabSwitcherKeys() {
        for (const action of this._switcherActions.keys()) {
            global.display.ungrab_accelerator(action);
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.NONE);
        }
        this._switcherActions.clear();
    }

    // A modal grab on an invisible actor of the shell's own: every key comes to it, none to an
    // application or to the shell's bindings. The grab takes the pointer too, so a press of its
    // button is told as a point (the program's switcher picks the tile there) and reaches no
    // window. False when the keyboard could not be taken (a screen shield or another modal dialog
    // holds it).
    _beginSwitch() {
        if (this._switchGrab)
            return true;
        // Over the whole stage, on top, drawing nothing: a press anywhere lands on it, whichever
        // actor would have had it.
        const catcher = new St.Widget({
            reactive: true, can_focus: true, x: 0, y: 0, width: global.stage.width, height: global.stage.height,
        });
        Main.uiGroup.add_child(catcher);
        const grab = Main.pushModal(catcher, {actionMode: Shell.ActionMode.POPUP});
        if ((grab.get_seat_state() & Clutter.GrabState.KEYBOARD) === 0) {
            Main.popModal(grab);
            catcher.destroy();
            return false;
        }
        const tell = pressed => (_actor, event) => {
            this._emit('SwitcherKey', new GLib.Variant('(uub)', [event.get_key_code(), this._modifiers(), pressed]));
            return Clutter.EVENT_STOP;
        };
        catcher.connect('key-press-event', tell(true));
        catcher.connect('key-release-event', tell(false));
        catcher.connect('button-press-event', (_actor, event) => {
            const [x, y] = event.get_coords();
            this._emit('SwitcherClick', new GLib.Variant('(ii)', [Math.round(x), Math.round(y)]));
            return Clutter.EVENT_STOP;
        });
        catcher.connect('button-release-event', () => Clutter.EVENT_STOP);
        this._switchCatcher = catcher;
        this._switchGrab = grab;
        return true;
    }

    _endSwitch() {
        if (this._switchGrab) {
            Main.popModal(this._switchGrab);
            this._switchGrab = null;
        }
        if (this._switchCatcher) {
            this._switchCatcher.destroy();
            this._switchCatcher = null;
        }
    }

    // Paste.

    _pressSteps(steps) {
        if (!steps.length || !this._keyboard)
            return;
        const [code, state] = steps[0];
        this._keyboard.notify_key(GLib.get_monotonic_time(), code, state);
        if (steps.length === 1)
            return;
        const timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, KEY_STEP_MS, () => {
            this._keyTimers.delete(timer);
            this._pressSteps(steps.slice(1));
            return GLib.SOURCE_REMOVE;
        });
        this._keyTimers.add(timer);
    }

    // Drags: the drag-and-drop selection gets an owner when a drag begins and loses it when the
    // drag ends; the pointer is told while it lasts.

    _dragChanged(selection, source) {
        if (source) {
            const types = selection.get_mimetypes(Meta.SelectionType.SELECTION_DND) || [];
            this._emit('DragBegan', new GLib.Variant('(as)', [types]));
            this._startDragMotion();
        } else {
            this._stopDragMotion();
            this._emit('DragEnded', null);
        }
    }

    _startDragMotion() {
        this._stopDragMotion();
        this._dragTimer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, DRAG_MOTION_MS, () => {
            const [x, y] = global.get_pointer();
            this._emit('DragMoved', new GLib.Variant('(ii)', [x, y]));
            return GLib.SOURCE_CONTINUE;
        });
    }

    _stopDragMotion() {
        if (this._dragTimer) {
            GLib.source_remove(this._dragTimer);
            this._dragTimer = 0;
        }
    }
}
