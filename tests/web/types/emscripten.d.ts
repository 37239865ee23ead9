// What a function of an emscripten JavaScript library sees around it: the runtime of the game's
// module (emscripten 3.1, as Debian ships it), the program's exports, and the library's own
// helpers ($name in the library, name here).

// A library's entry: a function the program calls, whose arguments are all numbers (integers,
// doubles and addresses in its memory); a function's dependencies (name__deps); or a helper, typed
// where it is written.
type EmscriptenLibraryEntry = ((...args: number[]) => unknown) | string[] | object;
declare function mergeInto(target: object, library: Record<string, EmscriptenLibraryEntry>): void;
declare const LibraryManager: { library: object };

declare const Module: {
    page: ZxGamePage;
    // The page stops this run with it before starting another.
    quit: (() => void) | null;
};
// The program's memory: a plain buffer, never shared (the game has no threads).
declare const HEAPU8: Uint8Array<ArrayBuffer>;
declare const HEAPF64: Float64Array<ArrayBuffer>;
declare const FS: { readFile(path: string): Uint8Array<ArrayBuffer> };
declare function UTF8ToString(at: number): string;
declare function lengthBytesUTF8(text: string): number;
declare function stringToUTF8(text: string, at: number, size: number): number;
declare function _malloc(size: number): number;
declare function _free(at: number): void;
declare function _zx_dialog_paste(text: number): number;
declare function _zx_dialog_copy(cut: number): number;
// Pauses the program until wakeUp is called; the program's import returns its value.
declare const Asyncify: { handleSleep(start: (wakeUp: (value?: number) => void) => void): number };
declare const JSEvents: { removeAllEventListeners(): void };
declare var ABORT: boolean;

declare function zxRead(name: string): Uint8Array<ArrayBuffer> | null;
declare const zxSleeper: { wake: (() => void) | null };
declare const zxPicture: { image: ImageData | null; at: number };
declare const zxClipboard: { listeners: Array<['paste' | 'copy' | 'cut', (e: ClipboardEvent) => void]> };
