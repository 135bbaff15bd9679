// What the browser gives the page beyond TypeScript's DOM types, and what the
// page hands its tests.

// The Keyboard Lock API: chromium's, absent elsewhere.
interface Navigator {
  keyboard?: {
    lock(keys?: string[]): Promise<void>;
    unlock(): void;
  };
}

// The page's own state for the browser tests (tests/web).
interface Window {
  pawnsConsole?: object;
  pawnsTable?: object;
}
