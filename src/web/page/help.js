// The page's "how to play": the goal and the keys of each screen, as the
// module tells them (src/console/telling), in a dialogue over the game.
// While it is open no key reaches the game; closing it, by its button, a key
// or the browser, gives the focus back to where it was before the next
// event, so a focus moved later stays.

const PAGE_KEYS = [
  ['F11 or Alt+Enter', 'full screen'], ['F8', 'sound on or off'], ['F9, F10', 'volume down, up'],
  ['F3', 'the board in words, for a screen reader'], ['? or F1', 'this help'],
];

// The module's help: { goal: [paragraph], screens: [{ help, keys }] }.
export function helpOf(m) {
  return JSON.parse(m.UTF8ToString(m._pp_web_help_json()));
}

function element(tag, text, attributes = {}) {
  const made = document.createElement(tag);
  if (text) made.textContent = text;
  Object.entries(attributes).forEach(([name, value]) => made.setAttribute(name, value));
  return made;
}

function definitions(pairs) {
  const list = element('dl');
  for (const [term, meaning] of pairs) list.append(element('dt', term), element('dd', meaning));
  return list;
}

export class Help {
  // `dialog` is an empty <dialog>; its contents are made by `fill` from the
  // module's help, once the module is there.
  constructor(dialog) {
    this.dialog = dialog;
    /** @type {HTMLElement | null} */
    this.returnTo = null;
    dialog.setAttribute('aria-labelledby', 'help-title');
    // Escape and the browser close it too. The dialog's `close` event comes
    // a task later, after the user may have moved on: the `open` attribute
    // going is seen at once.
    new MutationObserver(() => {
      if (!this.isOpen()) this.closed();
    }).observe(dialog, { attributes: true, attributeFilter: ['open'] });
  }

  fill(help) {
    const close = element('button', 'Close', { type: 'button', id: 'help-close' });
    close.addEventListener('click', () => this.close());
    this.dialog.replaceChildren(
      element('h2', 'How to play', { id: 'help-title' }),
      ...help.goal.map((text) => element('p', text)),
      element('h3', 'The keys of each screen'),
      definitions(help.screens.map((screen) => [screen.help, screen.keys])),
      element('h3', 'The page\'s own keys'),
      definitions(PAGE_KEYS),
      element('p', 'On a touch screen the keys of the screen showing are buttons beside or under the picture; '
        + 'a tap on a piece of the player to move chooses it, and a tap on the dice shakes them.'),
      close);
  }

  isOpen() {
    return this.dialog.open;
  }

  toggle() {
    if (this.isOpen()) this.close();
    else this.open();
  }

  open() {
    if (this.isOpen()) return;
    this.returnTo = /** @type {HTMLElement} */ (document.activeElement || document.body);
    this.dialog.showModal();
    const close = document.getElementById('help-close');
    if (close) close.focus();
  }

  close() {
    if (!this.isOpen()) return;
    this.dialog.close();
    this.closed();
  }

  closed() {
    const back = this.returnTo;
    if (back === null) return;
    this.returnTo = null;
    if (back.isConnected && back !== document.body) back.focus();
    else /** @type {HTMLElement} */ (document.getElementById('picture')).focus();
  }
}
