// One device's line to the table over the relay: every message written and
// numbered by the module, deflated, signed with the device's key and sealed
// with the link's on the way out; opened, read, checked against its sender's
// key and numbering on the way in, in the order they came. What fails is
// dropped and counted. Messages are read one at a time: the module holds the
// one being read.
import { fromBase64url, subjectOf } from './link.js';
import { FLAG_DEFLATED } from './wire.js';
import { KnownKeys, hex, open, seal } from './seal.js';

const SESSION_BYTES = 8;
// Below the relay's payload limit; a whole picture fits well under it.
const MAX_SEALED_BYTES = 60 * 1024;
const MAX_BODY_BYTES = 200 * 1024;

export const NO_PEER = new Uint8Array(SESSION_BYTES);

// Milliseconds on the machine's clock, comparable between its pages.
export function epochMs() {
  return performance.timeOrigin + performance.now();
}

export class Channel {
  // `key`: the link's (AES-GCM); `device`: this device's DeviceKey; `wire`:
  // the module's codec.
  constructor(relay, table, key, device, wire) {
    this.relay = relay;
    this.table = table;
    this.key = key;
    this.device = device;
    this.wire = wire;
    this.sessionBytes = crypto.getRandomValues(new Uint8Array(SESSION_BYTES));
    this.session = hex(this.sessionBytes);
    wire.start(fromBase64url(table.id), device.id, this.sessionBytes);
    this.known = new KnownKeys();
    this.outgoing = Promise.resolve();
    this.incoming = Promise.resolve();
    this.dropped = { malformed: 0, unauthentic: 0, replayed: 0, unseated: 0, stale: 0 };
    this.sent = { messages: 0, bytes: 0 };
    this.received = { messages: 0, bytes: 0 };
    this.log = null;  // [{ at_ms, stream, bytes }] when a benchmark records
  }

  // The body is written now, as things stand; the rest in the order sent.
  send(stream, kind, body = {}, peer = NO_PEER) {
    const plain = this.wire.body(kind, body);
    if (!plain) return this.outgoing;
    this.outgoing = this.outgoing.then(async () => {
      const deflate = this.wire.worthDeflating(kind, plain);
      const bytes = deflate ? await squeeze(plain) : plain;
      const subject = subjectOf(this.table, stream);
      const prepared = this.wire.prepare(kind, deflate ? FLAG_DEFLATED : 0, peer, subject, bytes);
      if (!prepared) throw new Error('the table has sent all the messages it can number');
      const signature = await this.device.sign(prepared.signed);
      const inner = new Uint8Array(prepared.inner.length + signature.length);
      inner.set(prepared.inner);
      inner.set(signature, prepared.inner.length);
      const sealed = await seal(this.key, prepared.header, subject, inner);
      if (sealed.length > MAX_SEALED_BYTES) throw new Error('a message of ' + sealed.length + ' bytes is too long');
      this.relay.publish(subject, sealed);
      this.sent.messages += 1;
      this.sent.bytes += sealed.length;
      if (this.log) this.log.push({ at_ms: epochMs(), stream: stream.split('.')[0], bytes: sealed.length });
    }).catch((error) => console.warn('pawns: a table message was not sent: ' + error));
    return this.outgoing;
  }

  // `read(message, session)` gets each message that passes every check:
  // { kind, device (hex), peer (hex), body }.
  listen(stream, read) {
    const subject = subjectOf(this.table, stream);
    return this.relay.subscribe(subject, (data) => {
      this.incoming = this.incoming.then(() => this.receive(subject, data, read))
        .catch((error) => console.warn('pawns: a table message was not read: ' + error));
    });
  }

  async receive(subject, data, read) {
    this.received.messages += 1;
    this.received.bytes += data.length;
    const dropped = await this.check(subject, data);
    if (typeof dropped === 'string') {
      this.drop(dropped);
      return;
    }
    read(dropped.message, dropped.session);
  }

  // { message, session }, or the reason it is dropped.
  async check(subject, data) {
    const header = data instanceof Uint8Array ? this.wire.readHeader(data) : null;
    if (!header) return 'malformed';
    const inner = await open(this.key, data, subject);
    if (!inner) return 'unauthentic';
    const head = this.wire.readInner(inner, subject);
    if (typeof head === 'string') return head;
    if (head.carriedKey && !(await this.known.learn(head.device, head.carriedKey))) return 'unauthentic';
    if (!this.known.has(head.device)) return 'stale';
    if (!this.wire.fresh()) return 'replayed';
    if (!(await this.known.verify(head.device, head.signature, head.signed))) return 'unauthentic';
    this.wire.see();
    const inflated = head.deflated ? await inflate(head.body, MAX_BODY_BYTES) : null;
    if (head.deflated && !inflated) return 'malformed';
    const body = this.wire.readBody(inflated);
    if (!body) return 'malformed';
    return { message: { kind: head.kind, device: head.device, peer: head.peer, body }, session: header.session };
  }

  drop(reason) {
    this.dropped[reason] += 1;
  }
}

async function squeeze(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The inflated bytes, or null when they are damaged or would pass `limit`.
async function inflate(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const parts = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        return null;
      }
      parts.push(value);
    }
  } catch (error) {
    return null;
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}
