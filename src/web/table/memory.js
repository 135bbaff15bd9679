import { parseTable } from './link.js';

// What a tab keeps of its table across a reload, in its session storage:
// the host its table and its key pair (so the same link still works), a
// guest its key pair and the seat it holds at that table. The key pairs are
// kept as JWK beside the link's key, which the tab's address holds anyway.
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

// The table this tab hosts, { table, hostKey (JWK) }, or null.
export function hostedTable() {
  const kept = read(HOSTED);
  const table = kept ? parseTable(kept.id + '.' + kept.key) : null;
  return table && kept.hostKey && typeof kept.hostKey === 'object' ? { table, hostKey: kept.hostKey } : null;
}

export function keepHostedTable(table, hostKey) {
  write(HOSTED, { id: table.id, key: table.key, hostKey });
}

export class GuestMemory {
  constructor(table) {
    this.key = GUEST + table.id;
    const kept = read(this.key);
    const valid = kept && kept.deviceKey && typeof kept.deviceKey === 'object' &&
      Number.isInteger(kept.seat) && kept.seat >= 0 && kept.seat <= 4;
    this.deviceKey = valid ? kept.deviceKey : null;  // JWK
    this.seat = valid ? kept.seat : 0;
  }

  keepKey(deviceKey) {
    this.deviceKey = deviceKey;
    write(this.key, { deviceKey, seat: this.seat });
  }

  keep(seat) {
    this.seat = seat;
    write(this.key, { deviceKey: this.deviceKey, seat });
  }

  forget() {
    write(this.key, null);
  }
}
