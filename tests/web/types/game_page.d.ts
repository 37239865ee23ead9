// What the game's JavaScript library asks of the page object it is handed as Module.page: the
// page's program checks that the page gives it, the library's that it asks for nothing more.

interface ZxGameSound {
    musicOpen(path: string): void;
    musicPlay(): void;
    musicStop(): void;
    musicClose(): void;
    musicMode(): number;
    // The effect's length in milliseconds (0 when it cannot play).
    effectPlay(path: string, bytes: Uint8Array<ArrayBuffer>, loop: boolean): number;
    effectStop(): void;
}

interface ZxGamePage {
    readonly audio: ZxGameSound;
    readonly padsConnected: number;
    // The game's picture, over its memory (plain, never shared: the game has no threads), of
    // which the rows from top on changed.
    present(picture: ImageData, top: number, rows: number): void;
    // The game sleeps for this long.
    gameSleeps(ms: number): void;
    toggleSound(): void;
    // The game read this key (an arrow) down in a poll.
    keyTaken(vk: number): void;
    // The game's rules the page's scripts follow too: its key codes by name, the ship's step
    // per frame, how long silence lasts before the sound is suspended, and the largest replay
    // file and what one starts with.
    rules(rules: { keys: Record<string, number>; shipStep: number; quietMs: number;
                   replayBytes: number; replayStart: string }): void;
    answerField(open: boolean, text?: string): void;
    // The game is checking the replay file it was handed: done of total bytes read.
    replayChecking(done: number, total: number): void;
    // The run is over; the message is empty when the game simply ended.
    stopped(message: string): void;
}
