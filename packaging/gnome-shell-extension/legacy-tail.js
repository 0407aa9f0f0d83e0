
class CorvellaWindowTools {
    enable() {
        const metadata = ExtensionUtils.getCurrentExtension().metadata;
        this._service = new WindowToolsService(metadata['corvella-program']);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

function init() {
    return new CorvellaWindowTools();
}
