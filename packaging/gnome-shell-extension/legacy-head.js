// GNOME Shell 43 and 44.
/* exported init */
'use strict';

const {Clutter, Gio, GLib, Meta, Shell, St} = imports.gi;
const Cairo = imports.cairo;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;

