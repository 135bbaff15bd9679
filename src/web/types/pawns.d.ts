// The game's module as the page uses it: pawns.js, which the web build makes
// with emscripten and index.html loads, defines createPawnsModule. Every
// function the module exports (src/web/web_*.cpp) takes and gives numbers:
// pointers into its memory, lengths, codes.

interface PawnsFileSystem {
  mkdirTree(path: string): void;
  writeFile(path: string, data: Uint8Array): void;
  readFile(path: string): Uint8Array;
  stat(path: string): { mtime: Date };
  ErrnoError: { prototype: Error };
}

interface PawnsModule {
  [exported: `_pp_web_${string}`]: (...values: number[]) => number;
  _malloc(bytes: number): number;
  _free(pointer: number): void;
  HEAPU8: Uint8Array;
  HEAP32: Int32Array;
  HEAPU32: Uint32Array;
  HEAPF32: Float32Array;
  FS: PawnsFileSystem;
  UTF8ToString(pointer: number, most_bytes?: number): string;
}

interface PawnsModuleOptions {
  [hook: string]: unknown;
  preRun?: Array<(module: PawnsModule) => void>;
  print?: (text: string) => void;
  printErr?: (text: string) => void;
}

declare function createPawnsModule(options: PawnsModuleOptions): Promise<PawnsModule>;
