// The keyboard as the window maps it: typed characters in code page 437,
// Ctrl+letter, and the named keys of the console's tables, which the module
// gives (src/console/key_names.cpp): the console's own keys, and the keys
// that type no character as the programs read them. The page adds its help
// (F1, "?"), and leaves the keys the game never uses to the browser: Tab
// moves the focus, F5 and Ctrl+R reload, Ctrl+F, L and P.

const PAGE_ACTIONS = { F1: 'help' };
const BROWSER_CONTROL_LETTERS = ['r', 'f', 'l', 'p'];

// The console's tables from `module`: { keys, actions, programs }.
export function consoleTables(module) {
  return JSON.parse(module.UTF8ToString(module._pp_web_console_tables()));
}

// What a key does to the console itself, or null: the page's own, the
// combination's action with Shift, else with Alt, else the key's own. "?"
// opens the help but while the game reads a typed line (`typing`), where
// it is a character.
export function consoleAction(event, tables, typing = false) {
  if (event.key in PAGE_ACTIONS) return PAGE_ACTIONS[event.key];
  if (event.key === '?' && !typing && !event.ctrlKey && !event.altKey && !event.metaKey) return 'help';
  const { actions } = tables;
  if (event.shiftKey && ('Shift+' + event.key) in actions) return actions['Shift+' + event.key];
  if (event.altKey && ('Alt+' + event.key) in actions) return actions['Alt+' + event.key];
  return actions[event.key] || null;
}

// A key of the browser's own that the game never uses.
export function browsersKey(event) {
  if (event.key === 'F5' || event.key === 'Tab') return true;
  return (event.ctrlKey || event.metaKey) && BROWSER_CONTROL_LETTERS.includes(event.key.toLowerCase());
}

// A key pressed on one of the page's controls (a button, the name field, the
// help) is that control's, never the game's.
export function pageOwnsKey(target) {
  return target instanceof Element && target.closest('button, input, select, textarea, a[href], dialog') !== null;
}

// The key the programs read, [length, first byte, second byte], or null;
// `cp437(codePoint)` gives a character's code, 0 for none: such a character
// is the tables' key for a character no glyph shows.
export function gameKey(event, tables, cp437) {
  if (browsersKey(event)) return null;
  if (event.key in tables.keys) return tables.keys[event.key];
  if (event.metaKey || [...event.key].length !== 1) return null;
  if (event.ctrlKey && !event.altKey) {
    const letter = event.key.toLowerCase();
    if (letter >= 'a' && letter <= 'z') return [1, letter.charCodeAt(0) - 96, 0];
    return null;
  }
  const code = cp437(event.key.codePointAt(0));
  return code > 0 ? [1, code, 0] : tables.unshown;
}
