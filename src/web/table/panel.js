// The table's part of the page, under the picture: the link to share with
// its QR code (on the host), the seats and who holds them, and the table's
// short words ("Wait for your turn", "The host is away").
import { SEAT } from './wire.js';

const FLASH_MS = 2500;
const QR_MODULE_PX = 4;

function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

export class TablePanel {
  constructor(role) {
    this.role = role;
    this.onTake = null;
    this.onLeave = null;
    const style = element('link', { rel: 'stylesheet', href: new URL('table.css', import.meta.url).href });
    document.head.append(style);
    this.statusLine = element('p', { className: 'table-status', role: 'status' });
    this.flashLine = element('p', { className: 'table-flash', role: 'alert' });
    this.seatList = element('ul', { className: 'table-seats' });
    this.seatsNote = element('p', { className: 'table-note', textContent: 'The seats are listed once the players are set up.' });
    this.share = element('div', { className: 'table-share', hidden: true });
    const children = [element('h2', { textContent: role === 'host' ? 'Your online table' : 'Online table' }),
      this.statusLine, this.flashLine, this.share, this.seatsNote, this.seatList];
    if (role === 'guest') {
      const leave = element('button', { type: 'button', textContent: 'Leave the table' });
      leave.addEventListener('click', () => this.onLeave && this.onLeave());
      children.push(element('p', {}, [leave]));
    }
    this.section = element('section', { id: 'table', ariaLabel: 'Online table' }, children);
    document.body.append(this.section);
    this.flashTimer = 0;
  }

  say(text) {
    if (this.statusLine.textContent !== text) this.statusLine.textContent = text;
  }

  status() {
    return { status: this.statusLine.textContent, flash: this.flashLine.textContent };
  }

  flash(text) {
    this.flashLine.textContent = text;
    clearTimeout(this.flashTimer);
    this.flashTimer = setTimeout(() => { this.flashLine.textContent = ''; }, FLASH_MS);
  }

  // The host's link, with a button to copy it and its QR code for a phone.
  async showLink(link) {
    const field = element('input', { type: 'text', readOnly: true, value: link, className: 'table-link', ariaLabel: 'The link to the table' });
    const copy = element('button', { type: 'button', textContent: 'Copy link' });
    copy.addEventListener('click', async () => {
      try {
        await navigator.clipboard.writeText(link);
        this.flash('The link is copied');
      } catch (error) {
        field.select();
        this.flash('Select the link and copy it');
      }
    });
    const qr = element('canvas', { className: 'table-qr', role: 'img', ariaLabel: 'The link as a QR code' });
    this.share.replaceChildren(element('p', { textContent: 'Friends join the game with this link:' }),
      element('p', {}, [field, ' ', copy]), qr);
    this.share.hidden = false;
    const { qrModules } = await import('./qr.js');
    drawModules(qr, qrModules(link));
  }

  // `state`: { turn, seats: [{ kind, guest, name }] }; `me`: this guest's
  // number (0 on the host); `take(seat)` asks for a seat (a guest).
  showSeats(state, me, take) {
    this.seatsNote.hidden = state.seats.length > 0;
    this.seatList.replaceChildren(...state.seats.map((seat, i) => this.seatItem(i + 1, seat, state.turn === i + 1, me, take)));
  }

  seatItem(number, seat, playing, me, take) {
    const name = seat.name;
    const item = element('li', { className: playing ? 'playing' : '' });
    item.dataset.seat = String(number);
    let holder;
    if (seat.kind === SEAT.computer) holder = 'played by the computer';
    else if (seat.kind === SEAT.guest) holder = seat.guest === me ? 'you' : 'guest ' + seat.guest;
    else holder = me ? "at the host's keyboard" : 'at this keyboard';
    item.append(element('span', { className: 'seat-name', textContent: name }), ': ' + holder + (playing ? ' (playing)' : ''));
    if (take && seat.kind === SEAT.open) item.append(' ', this.button('Take this seat', () => take(number)));
    if (take && seat.kind === SEAT.guest && seat.guest === me) item.append(' ', this.button('Give up the seat', () => take(0)));
    return item;
  }

  button(text, action) {
    const made = element('button', { type: 'button', textContent: text });
    made.addEventListener('click', action);
    return made;
  }
}

// A QR code's modules (rows of booleans) as sharp squares with a quiet zone.
function drawModules(canvas, modules) {
  const quiet = 4;
  const size = (modules.length + 2 * quiet) * QR_MODULE_PX;
  canvas.width = size;
  canvas.height = size;
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, size, size);
  context.fillStyle = '#000';
  modules.forEach((row, y) => row.forEach((dark, x) => {
    if (dark) context.fillRect((x + quiet) * QR_MODULE_PX, (y + quiet) * QR_MODULE_PX, QR_MODULE_PX, QR_MODULE_PX);
  }));
}
