// The page's "how to play": the goal and the keys of each screen, in a
// dialogue over the game. While it is open no key reaches the game;
// closing it, by its button, a key or the browser, gives the focus back to
// where it was before the next event, so a focus moved later stays.
import { SCREENS } from './screens.js';

const GOAL = [
  'Two to four players share this screen and take turns. Each has four pieces, A to D, that go ' +
    'out of the start, once round the ring of 40 squares and into the home area. The first ' +
    'player with all four pieces home wins.',
  'At a turn, shake the dice, then type the letter of the piece to move that many squares, or ' +
    'P to pass. A piece that lands on another player\'s piece sends it back to its start. ' +
    'A name that begins with CPU is played by the computer.',
];
const PAGE_KEYS = [
  ['F11 or Alt+Enter', 'full screen'], ['F8', 'sound on or off'], ['F9, F10', 'volume down, up'],
  ['? or F1', 'this help'],
];

function keyList(screen) {
  if (screen.name) return 'type the name, then Enter';
  return screen.keys.map((k) => (k.name ? `${k.label} (${k.name.toLowerCase()})` : k.label)).join(', ');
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
  // `dialog` is an empty <dialog>; the contents are made here.
  constructor(dialog) {
    this.dialog = dialog;
    this.returnTo = null;
    dialog.setAttribute('aria-labelledby', 'help-title');
    const close = element('button', 'Close', { type: 'button', id: 'help-close' });
    close.addEventListener('click', () => this.close());
    dialog.append(
      element('h2', 'How to play', { id: 'help-title' }),
      ...GOAL.map((text) => element('p', text)),
      element('h3', 'The keys of each screen'),
      definitions(SCREENS.map((screen) => [screen.help, keyList(screen)])),
      element('h3', 'The page\'s own keys'),
      definitions(PAGE_KEYS),
      element('p', 'On a touch screen the keys of the screen showing are buttons beside or under the picture.'),
      close);
    // Escape and the browser close it too. The dialog's `close` event comes
    // a task later, after the user may have moved on: the `open` attribute
    // going is seen at once.
    new MutationObserver(() => {
      if (!this.isOpen()) this.closed();
    }).observe(dialog, { attributes: true, attributeFilter: ['open'] });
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
    this.returnTo = document.activeElement || document.body;
    this.dialog.showModal();
    document.getElementById('help-close').focus();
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
    else document.getElementById('picture').focus();
  }
}
