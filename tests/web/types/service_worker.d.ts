// TypeScript's webworker library types self as any worker's global scope; the service
// worker's program holds only the service worker, whose scope this is.

interface WorkerGlobalScope {
    readonly clients: Clients;
    readonly registration: ServiceWorkerRegistration;
    skipWaiting(): Promise<void>;
    addEventListener<K extends keyof ServiceWorkerGlobalScopeEventMap>(
        type: K, listener: (this: ServiceWorkerGlobalScope, ev: ServiceWorkerGlobalScopeEventMap[K]) => unknown,
        options?: boolean | AddEventListenerOptions): void;
}
