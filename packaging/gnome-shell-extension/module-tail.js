
export default class CorvellaWindowTools extends Extension {
    enable() {
        this._service = new WindowToolsService(this.metadata['corvella-program']);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
