// What a screen reader hears: a polite live region with the words the
// module tells of each screen and turn (src/console/telling), and what the
// page says when asked (the board) or when the game ends.

const KEPT_LINES = 30;

export class Announcer {
  constructor(region) {
    this.region = region;
  }

  show(view) {
    if (view.words) this.say(view.words);
  }

  busy() {}

  say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    this.region.append(line);
    while (this.region.childElementCount > KEPT_LINES) this.region.firstElementChild.remove();
  }
}
