// The page's cryptography for a table, all of it WebCrypto: every message
// sealed with the link's key (AES-256-GCM), and signed by its sender's own
// key pair (ECDSA P-256), whose public key's hash is the device's id. What
// goes where is docs/table-protocol.md; the module lays out the bytes.
import { fromBase64url } from './link.js';

const ECDSA = { name: 'ECDSA', namedCurve: 'P-256' };
const SIGNING = { name: 'ECDSA', hash: 'SHA-256' };
const HEADER_BYTES = 13;
const DEVICE_BYTES = 16;
const REMEMBERED_KEYS = 256;

export function hex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function bytesOfHex(text) {
  return Uint8Array.from(text.match(/../g) || [], (pair) => parseInt(pair, 16));
}

export async function importTableKey(keyText) {
  return crypto.subtle.importKey('raw', fromBase64url(keyText), 'AES-GCM', false, ['encrypt', 'decrypt']);
}

function additionalData(header, subject) {
  const subjectBytes = new TextEncoder().encode(subject);
  const data = new Uint8Array(header.length + subjectBytes.length);
  data.set(header);
  data.set(subjectBytes, header.length);
  return data;
}

// `header`: the message's clear 13 bytes, whose last 12 are the nonce.
export async function seal(key, header, subject, inner) {
  const sealed = new Uint8Array(await crypto.subtle.encrypt(
    { name: 'AES-GCM', iv: header.subarray(1), additionalData: additionalData(header, subject) }, key, inner));
  const message = new Uint8Array(header.length + sealed.length);
  message.set(header);
  message.set(sealed, header.length);
  return message;
}

// The inner message, or null when the seal does not open.
export async function open(key, message, subject) {
  const header = message.slice(0, HEADER_BYTES);
  try {
    return new Uint8Array(await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: header.subarray(1), additionalData: additionalData(header, subject) },
      key, message.subarray(HEADER_BYTES)));
  } catch (error) {
    return null;
  }
}

// The device id of a public key: the first 16 bytes of its SHA-256.
export async function deviceIdOf(publicKey) {
  return new Uint8Array(await crypto.subtle.digest('SHA-256', publicKey)).slice(0, DEVICE_BYTES);
}

// This device's key pair, made once for a table and kept by its tab (as JWK,
// beside the link's key), so a reload is the same device.
export class DeviceKey {
  // `id` is the hash of `publicRaw`.
  /**
   * @param {CryptoKey} privateKey
   * @param {Uint8Array} publicRaw
   * @param {Uint8Array} id
   */
  constructor(privateKey, publicRaw, id) {
    this.privateKey = privateKey;
    this.publicRaw = publicRaw;
    this.id = id;
    this.idHex = hex(id);
  }

  static async make() {
    const pair = await crypto.subtle.generateKey(ECDSA, true, ['sign', 'verify']);
    return DeviceKey.of(pair.privateKey, pair.publicKey);
  }

  // Null when `kept` is not a key pair of the curve.
  static async restore(kept) {
    try {
      const privateKey = await crypto.subtle.importKey('jwk', kept, ECDSA, true, ['sign']);
      const { kty, crv, x, y } = kept;
      const publicKey = await crypto.subtle.importKey('jwk', { kty, crv, x, y, ext: true }, ECDSA, true, ['verify']);
      return DeviceKey.of(privateKey, publicKey);
    } catch (error) {
      return null;
    }
  }

  static async of(privateKey, publicKey) {
    const publicRaw = new Uint8Array(await crypto.subtle.exportKey('raw', publicKey));
    return new DeviceKey(privateKey, publicRaw, await deviceIdOf(publicRaw));
  }

  async kept() {
    return crypto.subtle.exportKey('jwk', this.privateKey);
  }

  async sign(data) {
    return new Uint8Array(await crypto.subtle.sign(SIGNING, this.privateKey, data));
  }
}

// The public keys of the devices heard, each bound to the id it hashes to.
export class KnownKeys {
  constructor() {
    this.keys = new Map();  // device hex -> CryptoKey
  }

  // Binds `publicRaw` to `deviceHex` when it hashes to it and is a point of
  // the curve; false when it does not.
  async learn(deviceHex, publicRaw) {
    if (this.keys.has(deviceHex)) return true;
    if (hex(await deviceIdOf(publicRaw)) !== deviceHex) return false;
    try {
      const key = await crypto.subtle.importKey('raw', publicRaw, ECDSA, false, ['verify']);
      if (this.keys.size >= REMEMBERED_KEYS) this.keys.delete(this.keys.keys().next().value);
      this.keys.set(deviceHex, key);
      return true;
    } catch (error) {
      return false;
    }
  }

  has(deviceHex) {
    return this.keys.has(deviceHex);
  }

  async verify(deviceHex, signature, data) {
    const key = this.keys.get(deviceHex);
    return Boolean(key) && crypto.subtle.verify(SIGNING, key, signature, data);
  }
}
