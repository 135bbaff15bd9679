// Every message of a table sealed with its key (WebCrypto AES-GCM) and
// numbered by its sender; the relay sees only the subject and these bytes.
//   clear header: version (1), sender's session (8 random bytes per page
//   load), number (u32); it is the nonce and, with the subject, the
//   authenticated data. Then the ciphertext and its 16-byte tag.
import { fromBase64url } from './link.js';

export const SEAL_VERSION = 1;
export const HEADER_BYTES = 13;
const TAG_BYTES = 16;
// Below the relay's payload limit; a whole picture fits well under it.
export const MAX_SEALED_BYTES = 60 * 1024;
const WINDOW = 64;
const REMEMBERED_SESSIONS = 256;
const encoder = new TextEncoder();

export function hex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export async function importTableKey(keyText) {
  return crypto.subtle.importKey('raw', fromBase64url(keyText), 'AES-GCM', false, ['encrypt', 'decrypt']);
}

function additionalData(header, subject) {
  const subjectBytes = encoder.encode(subject);
  const data = new Uint8Array(header.length + subjectBytes.length);
  data.set(header);
  data.set(subjectBytes, header.length);
  return data;
}

export class Sealer {
  constructor(key) {
    this.key = key;
    this.session = crypto.getRandomValues(new Uint8Array(8));
    this.sessionHex = hex(this.session);
    this.number = 0;
  }

  async seal(subject, plaintext) {
    if (this.number >= 0xffffffff) throw new Error('the table has sent all the messages it can number');
    const header = new Uint8Array(HEADER_BYTES);
    header[0] = SEAL_VERSION;
    header.set(this.session, 1);
    new DataView(header.buffer).setUint32(9, ++this.number);
    const sealed = new Uint8Array(await crypto.subtle.encrypt(
      { name: 'AES-GCM', iv: header.subarray(1), additionalData: additionalData(header, subject) },
      this.key, plaintext));
    const message = new Uint8Array(HEADER_BYTES + sealed.length);
    message.set(header);
    message.set(sealed, HEADER_BYTES);
    if (message.length > MAX_SEALED_BYTES) throw new Error('a message of ' + message.length + ' bytes is too long');
    return message;
  }
}

// Opens what came on `subject`: { session, plaintext }, or { dropped:
// reason } with reason 'malformed', 'unauthentic' or 'replayed'. A message
// counts as seen only once it is authentic.
export class Opener {
  constructor(key) {
    this.key = key;
    this.windows = new Map();  // session hex -> { top, seen (bits below top) }
  }

  async open(subject, message) {
    if (!(message instanceof Uint8Array) || message.length < HEADER_BYTES + TAG_BYTES ||
        message.length > MAX_SEALED_BYTES || message[0] !== SEAL_VERSION)
      return { dropped: 'malformed' };
    const header = message.subarray(0, HEADER_BYTES);
    const session = hex(header.subarray(1, 9));
    const number = new DataView(message.buffer, message.byteOffset).getUint32(9);
    if (number === 0) return { dropped: 'malformed' };
    if (!this.fresh(session, number)) return { dropped: 'replayed' };
    let plaintext;
    try {
      plaintext = new Uint8Array(await crypto.subtle.decrypt(
        { name: 'AES-GCM', iv: header.slice(1), additionalData: additionalData(header.slice(), subject) },
        this.key, message.subarray(HEADER_BYTES)));
    } catch (error) {
      return { dropped: 'unauthentic' };
    }
    // Another copy may have been opened meanwhile.
    if (!this.fresh(session, number)) return { dropped: 'replayed' };
    this.see(session, number);
    return { session, plaintext };
  }

  fresh(session, number) {
    const window = this.windows.get(session);
    if (!window || number > window.top) return true;
    const back = window.top - number;
    return back < WINDOW && (window.seen & (1n << BigInt(back))) === 0n;
  }

  see(session, number) {
    let window = this.windows.get(session);
    if (!window) {
      if (this.windows.size >= REMEMBERED_SESSIONS) this.windows.delete(this.windows.keys().next().value);
      window = { top: number, seen: 1n };
      this.windows.set(session, window);
      return;
    }
    if (number > window.top) {
      const shift = BigInt(Math.min(number - window.top, WINDOW));
      window.seen = ((window.seen << shift) | 1n) & ((1n << BigInt(WINDOW)) - 1n);
      window.top = number;
    } else {
      window.seen |= 1n << BigInt(window.top - number);
    }
  }
}
