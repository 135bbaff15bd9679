import { parseTable } from './link.js';

// What a tab keeps of its table across a reload, in its session storage:
// the host its table (so the same link still works), a guest its device
// and the seat it holds at that table.
const HOSTED = 'pawns-parade/table/hosted';
const GUEST = 'pawns-parade/table/guest/';

function read(key) {
  try {
    return JSON.parse(sessionStorage.getItem(key) || 'null');
  } catch (error) {
    return null;
  }
}

function write(key, value) {
  try {
    if (value === null) sessionStorage.removeItem(key);
    else sessionStorage.setItem(key, JSON.stringify(value));
  } catch (error) {
    // A full or closed storage: the table goes on, a reload forgets it.
  }
}

// The table this tab hosts; with `table`, keeps it.
export function hostedTable(table) {
  if (table) {
    write(HOSTED, { id: table.id, key: table.key });
    return table;
  }
  const kept = read(HOSTED);
  return kept ? parseTable(kept.id + '.' + kept.key) : null;
}

export class GuestMemory {
  constructor(table) {
    this.key = GUEST + table.id;
    const kept = read(this.key);
    const valid = kept && /^[0-9a-f]{32}$/.test(kept.device) && Number.isInteger(kept.seat) && kept.seat >= 0 && kept.seat <= 4;
    this.device = valid ? kept.device : Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, '0')).join('');
    this.seat = valid ? kept.seat : 0;
    write(this.key, { device: this.device, seat: this.seat });
  }

  keep(seat) {
    this.seat = seat;
    write(this.key, { device: this.device, seat });
  }

  forget() {
    write(this.key, null);
  }
}
