// The page's world beyond the browser's: the game's program (zandorax.js, emscripten's
// MODULARIZE factory createZandorax) and an old browser's prefix.

// What the page hands to createZandorax.
interface ZxModuleSettings {
    page: ZxGamePage;
    canvas: HTMLCanvasElement;
    arguments: string[];
    print(text: string): void;
    printErr(text: string): void;
    onAbort(what: unknown): void;
    // Emscripten hands each the module, its exports in place.
    preRun: Array<(module: ZxModule) => void>;
    instantiateWasm(imports: WebAssembly.Imports,
                    receive: (instance: WebAssembly.Instance, program: WebAssembly.Module) => void): object;
    // The packed data already fetched, instead of fetching it again.
    getPreloadedPackage?: (name: string, size: number) => ArrayBuffer;
}

// The same object once createZandorax has added the program's exports and runtime methods to it
// (-sEXPORTED_FUNCTIONS, -sEXPORTED_RUNTIME_METHODS and the library's EMSCRIPTEN_KEEPALIVE
// functions). They are there at once, but work only once the program is instantiated.
interface ZxModule extends ZxModuleSettings {
    FS: {
        // canOwn: the file keeps the bytes given rather than a copy.
        writeFile(path: string, data: Uint8Array, options?: { canOwn?: boolean }): void;
        readFile(path: string): Uint8Array<ArrayBuffer>;
    };
    // Set when the program is instantiated, with the memory it views.
    HEAP32?: Int32Array<ArrayBuffer>;
    stringToUTF8(text: string, at: number, size: number): number;
    _malloc(size: number): number;
    _free(at: number): void;
    _zx_fill(areaW: number, areaH: number, picW: number, picH: number): number;
    _zx_touch_key(vk: number, down: number): void;
    _zx_dialog_replace(text: number): void;
    _zx_dialog_submit(): void;
    _zx_close(): void;
    // The sound switched off (1) or on (0), or off as the page starts (atStart 1): the game
    // notes it over the picture.
    _zx_sound_note(muted: number, atStart: number): void;
    // The library's zx_page_hooks sets it while the game runs; zx_stopped clears it.
    quit?: (() => void) | null;
}

// Fills the settings in place to make the module (its promise of the same object is not used).
declare function createZandorax(module: ZxModuleSettings): asserts module is ZxModule;

interface Window {
    // Safari before 14.1 has Web Audio only under its prefix.
    webkitAudioContext?: typeof AudioContext;
}
