// The keyboard as the window maps it: typed characters in code page 437,
// Ctrl+letter, and the named keys of the console's tables, which the module
// gives (src/console/key_names.cpp): the console's own keys, and the keys
// that type no character as the programs read them.

// The console's tables from `module`: { keys, actions, programs }.
export function consoleTables(module) {
  return JSON.parse(module.UTF8ToString(module._pp_web_console_tables()));
}

// What a key does to the console itself, or null: the combination's action
// with Shift, else with Alt, else the key's own.
export function consoleAction(event, tables) {
  const { actions } = tables;
  if (event.shiftKey && ('Shift+' + event.key) in actions) return actions['Shift+' + event.key];
  if (event.altKey && ('Alt+' + event.key) in actions) return actions['Alt+' + event.key];
  return actions[event.key] || null;
}

// The key the programs read, [length, first byte, second byte], or null;
// `cp437(codePoint)` gives a character's code, 0 for none.
export function gameKey(event, tables, cp437) {
  if (event.key in tables.keys) return tables.keys[event.key];
  if (event.metaKey || [...event.key].length !== 1) return null;
  if (event.ctrlKey && !event.altKey) {
    const letter = event.key.toLowerCase();
    if (letter >= 'a' && letter <= 'z') return [1, letter.charCodeAt(0) - 96, 0];
    return null;
  }
  const code = cp437(event.key.codePointAt(0));
  return code > 0 ? [1, code, 0] : null;
}
