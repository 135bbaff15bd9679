// Play by touch: on a device without a keyboard, the keys the current
// screen takes, as buttons beside or under the picture, and a real text
// field for the names, which brings up the device's own keyboard.

const TOUCH_QUERY = '(hover: none) and (pointer: coarse)';

// Touch play is on where the device says it has no fine pointer and no
// hover, or from the first touch: a desktop with a mouse sees the page as
// it always did.
export function watchForTouch(turnOn) {
  const query = matchMedia(TOUCH_QUERY);
  if (query.matches) {
    turnOn();
    return;
  }
  const onChange = () => { if (query.matches) turnOn(); };
  query.addEventListener('change', onChange);
  const onPointer = (event) => {
    if (event.pointerType !== 'touch') return;
    removeEventListener('pointerdown', onPointer, true);
    turnOn();
  };
  addEventListener('pointerdown', onPointer, true);
}

export class TouchKeys {
  // `press(key)` gives the game a key by its name (' ', 'Enter', 'A', ...);
  // `give(text)` gives it typed text, `erase(n)` n Backspaces;
  // `longestName()` is the most characters a name may have.
  constructor(panel, buttons, nameField, { press, give, erase, longestName }) {
    this.panel = panel;
    this.buttons = buttons;
    this.nameField = nameField;
    this.press = press;
    this.give = give;
    this.erase = erase;
    this.longestName = longestName;
    this.on = false;
    // A key tapped that the program has not taken yet: a second tap would
    // be typed ahead into the next screen.
    this.held = false;
    this.shown = '';
    this.typed = '';  // what the game's line holds from the name field
    this.keptFocus = null;
    nameField.addEventListener('input', () => this.typedIntoField());
    nameField.addEventListener('keydown', (event) => this.fieldKey(event));
  }

  turnOn() {
    if (this.on) return;
    this.on = true;
    document.documentElement.classList.add('touch');
    this.panel.hidden = false;
    dispatchEvent(new Event('resize'));
  }

  // The keys of the screen the module tells of in `view`, for a person now.
  show({ keys, typedName }) {
    const wantsName = typedName;
    const shown = JSON.stringify([keys.map((k) => k.label), wantsName]);
    const focused = this.focusedKey();
    if (shown !== this.shown) {
      this.shown = shown;
      this.buttons.replaceChildren(...keys.map((key) => this.button(key)));
      this.showNameField(wantsName);
    }
    this.buttons.querySelectorAll('button').forEach((b) => { b.disabled = false; });
    this.panel.removeAttribute('aria-busy');
    // A screen reader's place among the keys stays among them: on the same
    // key, else on the first.
    if (focused !== null && !wantsName) {
      const same = [...this.buttons.children].find((b) => b.dataset.key === focused);
      const to = same || this.buttons.firstElementChild;
      if (to) to.focus();
    }
    this.keptFocus = null;
    this.held = false;
  }

  // The key that has the focus, or had it when its buttons went busy; null
  // when the focus is elsewhere.
  focusedKey() {
    if (this.keptFocus !== null) return this.keptFocus;
    const now = /** @type {HTMLElement | null} */ (document.activeElement);
    return now && this.buttons.contains(now) && now.dataset.key !== undefined ? now.dataset.key : null;
  }

  // The program is busy: a tap now would be typed ahead into the next screen.
  busy() {
    this.keptFocus = this.focusedKey();
    this.buttons.querySelectorAll('button').forEach((b) => { b.disabled = true; });
    this.panel.setAttribute('aria-busy', 'true');
  }

  button(key) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'touch-key';
    button.dataset.key = key.key;
    button.textContent = key.label;
    if (key.name) {
      const name = document.createElement('small');
      name.textContent = key.name;
      button.append(name);
      button.setAttribute('aria-label', key.name + ' (' + key.label + ')');
    }
    button.addEventListener('click', () => {
      if (this.held) return;
      this.held = true;
      if (this.nameField.hidden === false && key.key === 'Enter') {
        this.enterName();
        return;
      }
      // The focus stays on the key, where a screen reader put it.
      this.press(key.key);
      if (key.enter) this.press('Enter');
    });
    return button;
  }

  showNameField(wanted) {
    const field = this.nameField;
    if (field.hidden === !wanted) return;
    field.hidden = !wanted;
    field.maxLength = this.longestName();
    field.value = '';
    this.typed = '';
    if (wanted) field.focus();
  }

  // The field's text reaches the game's line as the keys that make it: what
  // changed at its end is erased and typed again.
  typedIntoField() {
    const field = this.nameField;
    const now = field.value;
    let same = 0;
    while (same < now.length && same < this.typed.length && now[same] === this.typed[same]) ++same;
    if (this.typed.length > same) this.erase(this.typed.length - same);
    this.typed = this.typed.slice(0, same) + this.give(now.slice(same));
    // A character the game has none for stays out of the field as well.
    if (field.value !== this.typed) field.value = this.typed;
  }

  fieldKey(event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      this.enterName();
    } else if (event.key === 'Backspace' && this.nameField.value === '') {
      this.erase(1);
    }
  }

  enterName() {
    this.press('Enter');
    this.nameField.value = '';
    this.typed = '';
    this.nameField.focus();
  }
}
